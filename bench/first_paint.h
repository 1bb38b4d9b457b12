// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ends a start-up probe once its window is on screen.
//
// The first paint of a top-level widget runs as one synchronous pass: the window gets
// its Paint event first, then every child, then the backing store is flushed to the X
// server, all before control returns to the event loop. So the quit is queued when the
// window's own Paint event is seen: it runs only after that pass has finished, and the
// probe exits after its first frame and not in the middle of it.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace bench {

class QuitAfterFirstPaint final : public QObject {
public:
    explicit QuitAfterFirstPaint(QWidget& window)
    {
        window.installEventFilter(this);
        // A probe that never paints must not hang the script that runs it twenty times.
        using namespace std::chrono_literals;
        QTimer::singleShot(20s, this, [] {
            std::fputs("probe: no paint within 20 s\n", stderr);
            QCoreApplication::exit(3);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool painted_ = false;
};

// What the script compares to be sure both probes drew a window of the same size.
inline void print_window_size(const QWidget& window)
{
    std::printf("%dx%d\n", window.width(), window.height());
}

}  // namespace bench
