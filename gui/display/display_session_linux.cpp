// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_session.h"

#include "wayland_probe.h"
#include "x11_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QtGlobal>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace gui {

namespace {

constexpr std::string_view no_display =
    "korvane: no display could be opened; start it from a desktop session, or under "
    "xvfb-run for a virtual one.";
constexpr std::string_view no_wayland_plugin =
    "korvane: this Wayland session has no X display, and the toolkit's Wayland platform "
    "plugin is not installed (Debian package qt6-wayland).";

// One line for a display server that took the probe's connection and never answered.
// The name comes from the environment: anything in it that would break the line is
// shown as '?'.
std::string silent_display(std::string_view what, std::string_view name)
{
    std::string line = "korvane: ";
    line += what;
    line += ' ';
    for (const char c : name) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        line += control ? '?' : c;
    }
    line += " did not answer within " + std::to_string(display_answer_limit.count()) +
            " seconds; check that it is running, or start korvane under xvfb-run for a "
            "virtual display.";
    return line;
}

bool in_wayland_session()
{
    return !environment("WAYLAND_DISPLAY").empty() || !environment("WAYLAND_SOCKET").empty() ||
           environment("XDG_SESSION_TYPE") == "wayland";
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

struct DisplaySession::Choice {
    enum class Platform { as_asked, x11, wayland };

    DisplayProbe x11;
    Platform platform = Platform::as_asked;
};

DisplaySession::DisplaySession() : choice_(std::make_unique<Choice>())
{
    const DisplayProbe& x11 = choice_->x11;
    Choice::Platform& platform = choice_->platform;
    if (x11.answer() == DisplayAnswer::silent) {
        failure_ = silent_display("the X display", environment("DISPLAY"));
        return;
    }
    if (!environment("QT_QPA_PLATFORM").empty()) {
        if (!x11.display_available()) {
            failure_ = no_display;
        }
        return;
    }
    if (x11.display_available()) {
        platform = Choice::Platform::x11;
        return;
    }
    if (!in_wayland_session()) {
        failure_ = no_display;
        return;
    }
    switch (wayland_compositor_answer()) {
    case DisplayAnswer::available:
        platform = Choice::Platform::wayland;
        if (!wayland_plugin_installed()) {
            failure_ = no_wayland_plugin;
        }
        return;
    case DisplayAnswer::silent:
        failure_ = silent_display("the Wayland compositor on", wayland_socket_path());
        return;
    case DisplayAnswer::unavailable: failure_ = no_display; return;
    }
}

DisplaySession::~DisplaySession() = default;

void DisplaySession::select_platform() const
{
    // The toolkit would pick Wayland over an X display in a Wayland session; naming the
    // platform keeps the choice above.
    switch (choice_->platform) {
    case Choice::Platform::as_asked: break;
    case Choice::Platform::x11: qputenv("QT_QPA_PLATFORM", "xcb"); break;
    case Choice::Platform::wayland: qputenv("QT_QPA_PLATFORM", "wayland"); break;
    }
}

}  // namespace gui
