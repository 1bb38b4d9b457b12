// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace windows {

namespace {

constexpr std::string_view no_display =
    "korvane: no display could be opened; start it from a desktop session, or under "
    "xvfb-run for a virtual one.";
constexpr std::string_view no_wayland_plugin =
    "korvane: this Wayland session has no X display, and the toolkit's Wayland platform "
    "plugin is not installed (Debian package qt6-wayland).";

std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

bool in_wayland_session()
{
    return !environment("WAYLAND_DISPLAY").empty() || !environment("WAYLAND_SOCKET").empty() ||
           environment("XDG_SESSION_TYPE") == "wayland";
}

// Where the Wayland client library will connect: WAYLAND_DISPLAY, by default
// "wayland-0", in XDG_RUNTIME_DIR unless it is a path of its own.
std::string wayland_socket_path()
{
    std::string_view name = environment("WAYLAND_DISPLAY");
    if (name.empty()) {
        name = "wayland-0";
    }
    if (name.front() == '/') {
        return std::string(name);
    }
    const std::string_view runtime_dir = environment("XDG_RUNTIME_DIR");
    if (runtime_dir.empty()) {
        return {};
    }
    return std::string(runtime_dir) + '/' + std::string(name);
}

// A compositor answers when its socket takes a connection. Non-blocking, so that a
// compositor that accepts no more clients cannot hold up the start: it is there, and the
// toolkit's own connection will say the rest.
bool wayland_compositor_answers()
{
    // A socket the compositor handed over already connected: the toolkit's to use, once.
    if (!environment("WAYLAND_SOCKET").empty()) {
        return true;
    }
    const std::string path = wayland_socket_path();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_fd < 0) {
        return false;
    }
    const bool answers =
        ::connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
        errno == EAGAIN;
    ::close(socket_fd);
    return answers;
}

// The Wayland platform plugin comes in a package of its own, which the program only
// recommends: without it the toolkit would abort the process after a page of messages.
bool wayland_plugin_installed()
{
    QStringList plugin_dirs;
    for (const QString& library_path : QCoreApplication::libraryPaths()) {
        plugin_dirs << library_path + QStringLiteral("/platforms");
    }
    const QString platform_plugin_path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platform_plugin_path.isEmpty()) {
        plugin_dirs << platform_plugin_path;
    }
    for (const QString& dir : plugin_dirs) {
        if (!QDir(dir).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

DisplaySession::DisplaySession()
{
    if (!environment("QT_QPA_PLATFORM").empty()) {
        if (!x11_.display_available()) {
            failure_ = no_display;
        }
        return;
    }
    if (x11_.display_available()) {
        platform_ = Platform::x11;
        return;
    }
    if (in_wayland_session() && wayland_compositor_answers()) {
        platform_ = Platform::wayland;
        if (!wayland_plugin_installed()) {
            failure_ = no_wayland_plugin;
        }
        return;
    }
    failure_ = no_display;
}

void DisplaySession::select_platform() const
{
    // The toolkit would pick Wayland over an X display in a Wayland session; naming the
    // platform keeps the choice above.
    switch (platform_) {
    case Platform::as_asked: break;
    case Platform::x11: qputenv("QT_QPA_PLATFORM", "xcb"); break;
    case Platform::wayland: qputenv("QT_QPA_PLATFORM", "wayland"); break;
    }
}

}  // namespace windows
