// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window probes share: failing rather than reporting a figure for something
// that did not happen, a count from the command line, the main window shown and active
// before anything is timed, the X server's round trip that ends a frame, and the summary
// of a series of samples.

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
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
