# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# A private virtual X server for the window benchmarks. Source this file, then:
#
#   private_xvfb_start || exit 1
#   trap private_xvfb_stop EXIT
#
# and DISPLAY names the new server. Xvfb picks the first free display number itself
# (-displayfd) and writes it to a pipe once it accepts clients, so the benchmark neither
# guesses a number that another server (a desktop test, a second benchmark) holds nor
# races its start. It listens on its Unix socket only, has a 24-bit screen as a desktop
# has, and runs no window manager: a window is mapped the moment it asks, so the figures
# hold no manager's own delay. -noreset: without it the server resets whenever its last client leaves,
# and a probe that connects while it does (the display check before the toolkit's own
# connection is one such client) fails to start.

PRIVATE_XVFB_PID=${PRIVATE_XVFB_PID:-}
PRIVATE_XVFB_DIR=${PRIVATE_XVFB_DIR:-}

private_xvfb_start()
{
    if ! command -v Xvfb >/dev/null; then
        echo "private_xvfb: Xvfb is not installed (Debian package xvfb)" >&2
        return 1
    fi
    PRIVATE_XVFB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korvane-xvfb.XXXXXX") || return 1
    local ready=$PRIVATE_XVFB_DIR/display
    mkfifo "$ready" || return 1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$ready" \
        2>"$PRIVATE_XVFB_DIR/xvfb.log" &
    PRIVATE_XVFB_PID=$!
    # Blocks until Xvfb has written the number, or has closed the pipe by exiting.
    local number=
    read -r -t 30 number <"$ready" || true
    if [[ ! $number =~ ^[0-9]+$ ]]; then
        echo "private_xvfb: Xvfb did not start:" >&2
        cat "$PRIVATE_XVFB_DIR/xvfb.log" >&2
        private_xvfb_stop
        return 1
    fi
    export DISPLAY=:$number
    # The toolkit wants a runtime directory and warns on every start without one.
    if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
        mkdir -m 700 "$PRIVATE_XVFB_DIR/runtime"
        export XDG_RUNTIME_DIR=$PRIVATE_XVFB_DIR/runtime
    fi
    # The probes measure the X11 platform; a Wayland session around must not be chosen.
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    # With no session bus named, the D-Bus library tries to start one through
    # dbus-launch at every start of the toolkit, a fork that no desktop session pays for
    # and that weighs on every run alike. A bus that is not there fails at once.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$PRIVATE_XVFB_DIR/no-session-bus
}

private_xvfb_stop()
{
    if [[ -n $PRIVATE_XVFB_PID ]]; then
        kill "$PRIVATE_XVFB_PID" 2>/dev/null || true
        wait "$PRIVATE_XVFB_PID" 2>/dev/null || true
        PRIVATE_XVFB_PID=
    fi
    if [[ -n $PRIVATE_XVFB_DIR ]]; then
        rm -rf "$PRIVATE_XVFB_DIR"
        PRIVATE_XVFB_DIR=
    fi
}
