// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window probes share: failing rather than reporting a figure for something
// that did not happen, a count from the command line, the main window shown and active
// before anything is timed, the X server's round trip that ends a frame, the application
// object that tells when a frame has reached the screen, and the summary of a series of
// samples.

#include "application_look.h"
#include "display/x11_session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace window_probe {

// Prefixed with the probe's own name, as its script reports it.
[[noreturn]] inline void fail(const char* reason)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason);
    std::exit(1);
}

// The first argument as a count from 1 to `most`, or `fallback` when there is none.
inline int count_argument(int argc, char* argv[], int fallback, long most, const char* usage)
{
    if (argc < 2) {
        return fallback;
    }
    char* end = nullptr;
    const long count = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || count < 1 || count > most) {
        fail(usage);
    }
    return static_cast<int>(count);
}

// Keys and clicks go to the active window only, so nothing is timed before it is.
inline void show_and_activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitForWindowActive(&window)) {
        fail("the main window was not shown and activated");
    }
}

// The X server handles requests in order: once it answers this one, it has taken every
// image sent before it.
inline void round_trip_to_server()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Fails before the application object is made, which would abort the process without a
// display rather than say so. The probe's connection stays open as long as the object
// lives (see DisplayProbe).
class DisplayRequired {
public:
    DisplayRequired()
    {
        if (!display_.display_available()) {
            fail("no display");
        }
    }

private:
    gui::DisplayProbe display_;
};

// The application object of a probe that times frames, and the probe's start: an X
// display checked first (the private base is made before the application), the X11
// platform, and the program's look.
//
// Event delivery is timed: it reports the end of the first event, taken from the event
// loop, during which the watched widget was painted. Widgets do not paint when their text
// is set; they mark themselves dirty, and the window's next UpdateRequest repaints every
// dirty widget in one pass that ends with the backing store flushed to the X server. So
// the end of the outermost event that contained the watched widget's Paint event is the
// end of the flush, and a round trip to the X server then tells when the server has put
// the image on its screen.
class PaintClock final : private DisplayRequired, public QApplication {
public:
    using Clock = std::chrono::steady_clock;

    PaintClock(int& argc, char** argv) : QApplication(argc, argv)
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            fail("needs the X11 (xcb) platform");
        }
        gui::apply_application_look();
    }

    struct Frame {
        bool done = false;
        Clock::time_point began;    // the event whose handling painted the watched widget
        Clock::time_point flushed;  // the end of that event
        Clock::time_point shown;    // the X server has handled every request sent so far
        int widgets_painted = 0;
    };

    // The next frame that paints `widget` is the one reported.
    void watch(const QWidget* widget)
    {
        watched_ = widget;
        frame_ = {};
    }

    [[nodiscard]] const Frame& frame() const { return frame_; }

    // Runs the event loop until the watched frame is on the screen; fails with `failure`
    // when it is not within `timeout_ms`.
    void wait_for_frame(int timeout_ms, const char* failure) const
    {
        QTimer timeout;
        timeout.setSingleShot(true);
        timeout.start(timeout_ms);
        while (!frame_.done) {
            if (!timeout.isActive()) {
                fail(failure);
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool outermost = depth_ == 0;
        if (outermost) {
            began_ = Clock::now();
            painted_ = 0;
            watched_painted_ = false;
        }
        if (event->type() == QEvent::Paint) {
            ++painted_;
            watched_painted_ = watched_painted_ || receiver == watched_;
        }
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        if (outermost && watched_painted_ && !frame_.done) {
            frame_.flushed = Clock::now();
            round_trip_to_server();
            frame_.shown = Clock::now();
            frame_.began = began_;
            frame_.widgets_painted = painted_;
            frame_.done = true;
        }
        return handled;
    }

private:
    const QWidget* watched_ = nullptr;
    Frame frame_;
    int depth_ = 0;
    Clock::time_point began_;
    int painted_ = 0;
    bool watched_painted_ = false;
};

struct Summary {
    double median;
    double p90;
    double max;
};

inline Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    // Nearest rank: the smallest value that at least 90 % of the samples do not exceed.
    const auto p90_rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(n)));
    return {median, values[std::max<std::size_t>(p90_rank, 1) - 1], values.back()};
}

}  // namespace window_probe
