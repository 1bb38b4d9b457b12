// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A hook for the end-to-end tests of closing the window while a PRINT is under way:
// KORVANE_PRINT_HOLD names a phase of the sending thread, and the thread, on reaching
// that phase, says so in one line on standard error ("korvane: print held at PHASE")
// and waits there until the window gives up on it, so that a test can close the window
// at exactly that phase without guessing at times. Unset, as for every user, nothing
// is held and nothing is written.
//
// The phases: "recorded" (the thread has the recorded window and has asked nothing
// yet), "drawing" (it holds the toolkit lease, about to draw the page), "drawn" (the
// page is made, about to go to the printer). "asking" only says that the thread is
// about to ask the print server, and holds nothing: a test makes the server hang there.

#include <functional>
#include <string_view>

namespace printing {

void print_hold(std::string_view phase, const std::function<bool()>& given_up);

}  // namespace printing
