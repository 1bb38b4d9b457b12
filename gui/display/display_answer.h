// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdlib>
#include <string_view>

namespace gui {

// What a display server made of a probe sent before the application object exists
// (DisplayProbe for X11, wayland_compositor_answer for Wayland).
enum class DisplayAnswer {
    available,    // it took the connection and answered: the windows can open there
    unavailable,  // no server there, or it refused or dropped the connection
    silent,       // it took the connection and did not answer within display_answer_limit
};

// How long a probe waits for a display server that took its connection to answer. One
// that accepts and never answers (hung, stopped, a forwarded display whose far end is
// gone) would otherwise hold the start for ever with no window and no word, since the
// toolkit's own first round trip waits without a limit. A working server answers within
// milliseconds, one started on demand (Xwayland) within a second or two; 5 s leaves room
// for a loaded machine and is still a short wait before the message.
inline constexpr std::chrono::seconds display_answer_limit{5};

// An environment variable the probes read to find the display, empty when unset.
inline std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace gui
