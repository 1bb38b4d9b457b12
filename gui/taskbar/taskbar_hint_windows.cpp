// SPDX-License-Identifier: GPL-3.0-or-later
#include "taskbar_hint.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace gui {

namespace {

// The hidden window that owns the main window. Windows asks a program to end by closing
// its windows that have no owner (taskkill, the task manager's End task): that is this
// one, and closing it closes the main window, as the user would.
class HiddenOwner : public QWindow {
public:
    explicit HiddenOwner(QWidget& owned) : owned_(&owned) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (owned_ != nullptr) {
            owned_->close();
        }
    }

private:
    QPointer<QWidget> owned_;
};

}  // namespace

void keep_off_taskbar(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        return;
    }
    // Windows gives a task bar button to every top-level window without an owner, and
    // to none that has one. The owner here is a window of its own that is never shown:
    // the main window keeps its ordinary frame and its place, and stays on the screen
    // while the hidden owner does nothing. (A tool window's frame, the other way off the
    // task bar, would shrink the title bar and lose the window from Alt+Tab.)
    auto* owner = new HiddenOwner(window);
    owner->create();
    window.winId();
    QWindow* const handle = window.windowHandle();
    // The toolkit hands a window's transient parent to Windows as its owner when it
    // shows the window. Once shown, the toolkit forgets it again, and Windows keeps it:
    // a window with a transient parent is a secondary one to the toolkit, whose closing
    // would not end the program, and whose about window, closed last, would.
    handle->setTransientParent(owner);
    QObject::connect(
        handle, &QWindow::visibleChanged, owner,
        [handle](bool visible) {
            if (visible) {
                // Queued: the signal comes before the toolkit shows the native window.
                QMetaObject::invokeMethod(
                    handle, [handle] { handle->setTransientParent(nullptr); },
                    Qt::QueuedConnection);
            }
        },
        Qt::SingleShotConnection);
    // Once the window is gone, native window and all; the owner goes with it, not before:
    // Windows destroys the windows an owner owns along with the owner.
    QObject::connect(&window, &QObject::destroyed, [owner] { delete owner; });
}

}  // namespace gui
