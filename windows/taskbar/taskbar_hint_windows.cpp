// SPDX-License-Identifier: GPL-3.0-or-later
#include "taskbar_hint.h"

#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace windows {

void keep_off_taskbar(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        return;
    }
    // Windows gives a task bar button to every top-level window without an owner, and
    // to none that has one. The owner here is a window of its own that is never shown:
    // the main window keeps its ordinary frame and its place, and stays on the screen
    // while the hidden owner does nothing. (A tool window's frame, the other way off the
    // task bar, would shrink the title bar and lose the window from Alt+Tab.) The toolkit
    // hands its transient parent to Windows as the owner each time the window is shown.
    auto* owner = new QWindow();
    owner->create();
    window.winId();
    window.windowHandle()->setTransientParent(owner);
    // Once the window is gone, native window and all; the owner goes with it, not before:
    // Windows destroys the windows an owner owns along with the owner.
    QObject::connect(&window, &QObject::destroyed, [owner] { delete owner; });
}

}  // namespace windows
