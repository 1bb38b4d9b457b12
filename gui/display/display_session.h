// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace gui {

// The display system the program's windows open on, chosen before the application
// object exists, because the toolkit aborts the process when it finds none:
//
// - QT_QPA_PLATFORM names one: that one, as asked. X11 ("xcb") is probed; any other is
//   left to the toolkit.
// - An X display answers: X11, inside a Wayland session too (through Xwayland), since
//   only there does the main window keep its stored place and stay off the task bar.
// - Otherwise a Wayland compositor answers (WAYLAND_DISPLAY, or XDG_SESSION_TYPE=wayland
//   with the compositor's default socket): Wayland.
// - Otherwise there is no display, and the program must say so and end.
//
// A display server that takes the probe's connection and does not answer within
// display_answer_limit ends the start too, with one line that names it: the toolkit would
// wait on it for ever. A silent X display is not passed over for Wayland: it is the
// display DISPLAY names, and the user learns of its fault rather than of a window
// somewhere else.
//
// Keep the object until the application object exists: it holds the X11 probe's
// connection open (DisplayProbe says why).
//
// That is the Linux desktop (display_session_linux.cpp). On Windows there is one display
// system, the toolkit's Windows platform, and nothing to probe
// (display_session_windows.cpp): the windows can always open.
class DisplaySession {
public:
    DisplaySession();
    ~DisplaySession();
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    // Empty when the windows can open; otherwise one line for the user that says why
    // they cannot.
    [[nodiscard]] const std::string& failure() const { return failure_; }

    // Hands the choice to the toolkit. Call before the application object exists.
    void select_platform() const;

private:
    // What the platform's probes found, and what they hold open meanwhile.
    struct Choice;
    std::unique_ptr<Choice> choice_;
    std::string failure_;
};

}  // namespace gui
