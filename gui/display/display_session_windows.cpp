// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_session.h"

#include <memory>

namespace gui {

// Windows has one display system, always there for a program started on the desktop:
// the toolkit's Windows platform opens the windows, or the platform named with
// -platform (offscreen, for the tests).
struct DisplaySession::Choice {};

DisplaySession::DisplaySession() = default;

DisplaySession::~DisplaySession() = default;

void DisplaySession::select_platform() const {}

}  // namespace gui
