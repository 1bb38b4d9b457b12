// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display_answer.h"

#include <string>

namespace gui {

// Where the Wayland client library will connect: WAYLAND_DISPLAY, by default
// "wayland-0", in XDG_RUNTIME_DIR unless it is a path of its own. Empty when there is no
// such place (no runtime directory).
[[nodiscard]] std::string wayland_socket_path();

// Whether a Wayland compositor answers on that socket, asked before the application
// object exists: the toolkit aborts the process when it finds none, and waits without a
// limit on one that took its connection and never answers. The probe connects and sends
// the protocol's first round trip, a wl_display.sync, as the client library would, and
// waits up to display_answer_limit for its wl_callback.done. A compositor that cannot
// take another client yet gets until the same limit to take this one.
//
// A socket the compositor handed over already connected (WAYLAND_SOCKET) is the
// toolkit's to use, once: it counts as available, unprobed.
[[nodiscard]] DisplayAnswer wayland_compositor_answer();

}  // namespace gui
