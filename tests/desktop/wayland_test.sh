#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program in a Wayland session with no X display: a headless Weston of the
# test's own, the program started with no DISPLAY, and its main window shown on Weston.
#
#   wayland_test.sh PROGRAM wayland_display  WAYLAND_DISPLAY names the compositor
#   wayland_test.sh PROGRAM session_type     only XDG_SESSION_TYPE=wayland, and the
#                                            compositor on its default socket, wayland-0
#   wayland_test.sh PROGRAM x_display_too    an X display (Xvfb) as well: the program
#                                            must take X11 and leave Weston alone
#
# The window counts as shown when the program has made it a top-level surface titled
# KORVANE on Weston's socket (the protocol log, WAYLAND_DEBUG=client) and a screenshot
# from Weston's screenshooter shows the window's background colour; the program must
# still be running afterwards. Run it in a directory of its own: the screenshot and the
# logs of the last run are left there. Prints one line per failed check and exits 1 when
# any failed; every wait has a limit, and everything started here is stopped on every
# way out.

set -uo pipefail

lib=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)
# shellcheck source=tests/lib/program_run.sh
. "$lib/program_run.sh"
# shellcheck source=tests/lib/tables.sh
. "$lib/tables.sh"
program_run_arguments "PROGRAM wayland_display|session_type|x_display_too" "$@"
mode=$2
check_name=wayland

tools=(weston weston-screenshooter convert timeout)
if [ "$mode" = x_display_too ]; then
  tools+=(Xvfb xauth mcookie xdotool xprop xwininfo)
fi
require_tools "${tools[@]}"

# Nothing of the developer's session: no display, no platform plugin, no scaling.
export LC_ALL=C
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE QT_QPA_PLATFORM \
  QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
  QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE

# Seconds allowed for each thing waited for; each takes a second or two here. How long
# anything took is never checked.
server_timeout=15
window_timeout=15
paint_timeout=10
# The main window's background as the layout has it (the client area's fill in
# tests/tables/control_places.txt), and how much of it a shown window has at the
# least: nearly all of its client area is this colour.
background=$(tables_read control_places.txt | awk -F'|' '$1 == "client area" { print $3 }')
[ -n "$background" ] || die "tests/tables/control_places.txt gives no background for the client area"
least_background_pixels=50000

weston_pid=
# No picture of the screen at a failure (display_ready stays empty): the window is on
# Weston, where import cannot look.
kept_files=(screenshot.png weston.log screenshooter.log)
# shellcheck disable=SC2317  # run by the EXIT trap
stop_helpers() {
  x_server_stop_process "$weston_pid" weston
}
# shellcheck disable=SC2317  # run by the EXIT trap
collect_files() {
  if [ "$1" -ne 0 ]; then
    show_log "$run/weston.log" "weston's log"
  fi
  return 0
}
# The compositor's socket goes into the run's runtime directory: one of the test's own
# keeps it apart from every other compositor, those of tests running at the same time
# included.
program_run_begin

# The compositor.

socket=wayland-0
weston_listens() {
  kill -0 "$weston_pid" 2>/dev/null || die "weston exited at start"
  [ -S "$XDG_RUNTIME_DIR/$socket" ]
}
# --use-pixman: a renderer that keeps what it draws, for the screenshots (the headless
# default draws nothing). --no-config: nothing of a weston.ini of the machine's. --debug:
# lets the screenshooter in, which Weston otherwise keeps for its own clients. No idle
# time, or the screen would blank in the middle of a slow run.
weston --backend=headless-backend.so --use-pixman --socket="$socket" --width=1024 --height=768 \
  --no-config --idle-time=0 --debug </dev/null >"$run/weston.log" 2>&1 &
weston_pid=$!
wait_until "$server_timeout" "weston did not open its socket $socket" weston_listens
say "weston on $XDG_RUNTIME_DIR/$socket"

if [ "$mode" = x_display_too ]; then
  x_server_start "$run" "$server_timeout" || die "no X server for the program"
fi

# The program.

case $mode in
  wayland_display) export WAYLAND_DISPLAY=$socket ;;
  session_type) export XDG_SESSION_TYPE=wayland ;;
  x_display_too)
    export WAYLAND_DISPLAY=$socket
    export XDG_SESSION_TYPE=wayland
    ;;
esac
WAYLAND_DEBUG=client "$program" >"$run/program.log" 2>&1 &
program_pid=$!

# The protocol log names every request the program makes of a compositor.
titled_toplevel() {
  kill -0 "$program_pid" 2>/dev/null || die "the program exited before its window showed"
  grep -q 'xdg_toplevel@[0-9]*\.set_title("KORVANE")' "$run/program.log"
}

if [ "$mode" = x_display_too ]; then
  window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
    die "the program's window did not show on the X display"
  say "the window shows on the X display (id $window)"
  if grep -q 'xdg_toplevel' "$run/program.log"; then
    fail "the program opened a window on Weston as well, although an X display was there"
  fi
else
  wait_until "$window_timeout" "the program made no top-level surface titled KORVANE on Weston" \
    titled_toplevel
  say "the program made its main window a top-level surface on Weston"

  # Weston draws the window into its output once the program has painted it.
  shots=$run/shots
  mkdir "$shots" || die "cannot make $shots"
  background_pixels() {
    local shot
    rm -f "$shots"/*.png
    (cd "$shots" && WAYLAND_DISPLAY=$socket timeout 10 weston-screenshooter) \
      >>"$run/screenshooter.log" 2>&1 || return 1
    shot=$(find "$shots" -name '*.png' | head -n 1)
    [ -n "$shot" ] || return 1
    mv -f "$shot" "$run/screenshot.png"
    convert "$run/screenshot.png" -depth 8 -format %c histogram:info: |
      sed -n "s/^ *\([0-9]*\):.*$background.*/\1/ip"
  }
  deadline=$((SECONDS + paint_timeout))
  seen=0
  while [ $SECONDS -lt $deadline ]; do
    seen=$(background_pixels) || seen=0
    [ "${seen:-0}" -ge "$least_background_pixels" ] && break
    sleep 0.2
  done
  if [ "${seen:-0}" -ge "$least_background_pixels" ]; then
    say "Weston's screen shows the window: $seen pixels of its background $background"
  else
    show_log "$run/screenshooter.log" "the screenshooter's output"
    fail "Weston's screen shows ${seen:-0} pixels of the window's background $background, fewer than $least_background_pixels: the window was not drawn"
  fi
fi

kill -0 "$program_pid" 2>/dev/null || fail "the program exited during the test"

if [ "$failures" -gt 0 ]; then
  say "$failures check(s) failed; the screenshot and the logs are in $artifacts"
  exit 1
fi
