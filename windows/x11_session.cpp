/*
 * Probes for an X server over a short-lived connection of its own, and separately writes
 * window-manager hints over the connection the toolkit already holds. The probe needs no
 * application object; the hints need a running one.
 */
#include "x11_session.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace windows {

namespace {

xcb_atom_t intern_atom(xcb_connection_t* connection, std::string_view name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    // xcb allocates the reply with malloc, so std::free releases it. Waiting here costs one round
    // trip per name.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool display_available()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the prefix counts: "xcb:opts" is still probed, as is an unset or empty variable, while
    // "offscreen" returns at once.
    if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0) {
        return true;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect gives back an object even on failure, so the error is asked for and the object
    // released either way.
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

void keep_off_taskbar(QWidget& window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    // winId() creates the native window if there is none yet, so the property has a target before
    // the first show.
    const auto x11_window = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = intern_atom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skipped = {
        intern_atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        intern_atom(connection, "_NET_WM_STATE_SKIP_PAGER"),
    };
    // Set while the window is unmapped: the window manager reads the state when the
    // window is first mapped, and the toolkit adds its own states to these.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, x11_window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(skipped.size()), skipped.data());
    // Requests wait in xcb's buffer until flushed.
    xcb_flush(connection);
}

}  // namespace windows
