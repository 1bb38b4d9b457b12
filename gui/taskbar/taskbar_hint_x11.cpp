// SPDX-License-Identifier: GPL-3.0-or-later
#include "taskbar_hint.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace gui {

void keep_off_taskbar(QWidget& window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    const auto x11_window = static_cast<xcb_window_t>(window.winId());

    // All three names asked at once, then the answers read: one round trip, not three.
    constexpr std::array<std::string_view, 3> names = {
        "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].size()),
                                     names[i].data());
    }
    std::array<xcb_atom_t, names.size()> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
        if (!reply) {
            return;
        }
        atoms[i] = reply->atom;
    }

    // Set while the window is unmapped: the window manager reads the state when the
    // window is first mapped, and the toolkit adds its own states to these.
    const xcb_atom_t state = atoms[0];
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, x11_window, state, XCB_ATOM_ATOM, 32, 2,
                        &atoms[1]);
    xcb_flush(connection);
}

}  // namespace gui
