// SPDX-License-Identifier: GPL-3.0-or-later
#include "taskbar_hint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace windows {

namespace {

// The toolkit takes a window with a transient parent for a secondary one, whose closing
// never ends the program: its quit when the last window closes counts only windows
// without one. This ends the program when the owned main window closes, as the toolkit
// does for the same window without an owner.
class QuitWhenClosed final : public QObject {
public:
    explicit QuitWhenClosed(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Close) {
            // The filter sees the close before the window, which may refuse it: the
            // window is looked at once the close is done.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!window_.isVisible() && QGuiApplication::quitOnLastWindowClosed()) {
                        QCoreApplication::quit();
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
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
    // task bar, would shrink the title bar and lose the window from Alt+Tab.) The toolkit
    // hands its transient parent to Windows as the owner each time the window is shown.
    auto* owner = new QWindow();
    owner->create();
    window.winId();
    window.windowHandle()->setTransientParent(owner);
    window.installEventFilter(new QuitWhenClosed(window));
    // Once the window is gone, native window and all; the owner goes with it, not before:
    // Windows destroys the windows an owner owns along with the owner.
    QObject::connect(&window, &QObject::destroyed, [owner] { delete owner; });
}

}  // namespace windows
