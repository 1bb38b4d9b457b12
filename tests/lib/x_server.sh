# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# An X server of the caller's own (Xvfb), and the program's window on it, for the desktop
# tests that drive the real program from outside, the window benchmarks and the package
# check. Source this file, then:
#
#   x_server_start "$run" 15 || exit 1   # exports DISPLAY and XAUTHORITY
#   trap 'x_server_stop' EXIT
#   x_server_start_window_manager "$run" 15 || exit 1   # when the test wants one
#   "$program" & program_pid=$!
#   window=$(x_server_find_window KORVANE 15) || exit 1
#   x_server_window_geometry "$window" || exit 1   # sets window_x, window_y, ...
#
# The server is started with -displayfd: it takes the first free display number, so any
# number of these tests (and the developer's own displays) can run side by side. Only
# clients holding the run's cookie may connect, and the server listens on no TCP port.
# The server runs no window manager unless the test starts one (jwm, which
# x_server_stop stops with the server).
#
# RUNDIR receives the server's authority file, the client's, the display number and the
# server's log (xvfb.log). Every function returns non-zero with a message on stderr
# rather than exiting, so the calling script decides what a failure means; every wait
# has a limit.
#
# Needs: Xvfb, xauth, mcookie, xprop, xdotool, xwininfo, timeout; jwm for a window
# manager.
#
# This folder, tests/lib, holds every shell library that drives the real program from
# outside for a check: an X server, the main window, a print queue, a Wine session, the
# tables of tests/tables, how a check reports and how a desktop test's run begins and
# ends. The tests source them here, and so do the package check (scripts/check-package)
# and the window benchmarks (bench/), which drive the program the same way: one home for
# them all rather than a split by who uses them. scripts/lib keeps what only the scripts
# that set the machine up use.

# State of the running server and of its window manager, empty while none runs.
X_SERVER_PID=${X_SERVER_PID:-}
X_SERVER_WM_PID=${X_SERVER_WM_PID:-}

_x_server_say() {
  echo "x_server: $*" >&2
}

# x_server_stop_process PID NAME
#
# Stops a process the test started: TERM, and KILL when it is still there 5 s later;
# then reaps it. Nothing happens when PID is empty or already gone.
x_server_stop_process() {
  local pid=$1 name=$2 tries=0
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    _x_server_say "$name (PID $pid) ignored TERM for 5s; killing it"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

# x_server_start RUNDIR TIMEOUT [DPI]
#
# Starts Xvfb on a 1280x1024 screen at DPI dots per inch (96 unless told) and waits up
# to TIMEOUT seconds until it answers. Exports DISPLAY and XAUTHORITY for the clients
# started afterwards. Must be called from the shell that will stop the server, not in a
# subshell.
x_server_start() {
  local run=${1:?x_server_start: RUNDIR missing}
  local timeout=${2:?x_server_start: TIMEOUT missing}
  local dpi=${3:-96}

  local tool
  for tool in Xvfb xauth mcookie xprop; do
    if ! command -v "$tool" >/dev/null; then
      _x_server_say "$tool not found: install xvfb, xauth, util-linux and x11-utils"
      return 1
    fi
  done

  # The server loads every cookie of its authority file whatever display it is written
  # for, which lets the cookie be made before the server has chosen its display number.
  local cookie
  cookie=$(mcookie) || { _x_server_say "mcookie could not make a cookie"; return 1; }
  : >"$run/server.auth"
  if ! xauth -q -f "$run/server.auth" add :0 . "$cookie"; then
    _x_server_say "xauth could not write $run/server.auth"
    return 1
  fi

  # 96 dpi unless told: the program lays its window out in twips, 15 to a pixel at 96
  # dpi, and the tests look at places in pixels. -noreset: the server must outlive its clients coming
  # and going; one that resets when its last client leaves refuses a client that
  # connects meanwhile.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi "$dpi" -nolisten tcp -noreset \
    -auth "$run/server.auth" 3>"$run/display" </dev/null >"$run/xvfb.log" 2>&1 &
  X_SERVER_PID=$!

  local display='' deadline=$((SECONDS + timeout))
  while [ $SECONDS -lt $deadline ]; do
    display=$(cat "$run/display" 2>/dev/null)
    [[ $display =~ ^[0-9]+$ ]] && break
    display=
    kill -0 "$X_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    if [ -s "$run/xvfb.log" ]; then
      _x_server_say "Xvfb's log:"
      tail -n 20 "$run/xvfb.log" | sed 's/^/    /' >&2
    fi
    _x_server_say "Xvfb did not report a display within ${timeout}s"
    return 1
  fi
  export DISPLAY=:$display
  export XAUTHORITY=$run/client.auth
  : >"$XAUTHORITY"
  if ! xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"; then
    _x_server_say "xauth could not write $XAUTHORITY"
    return 1
  fi
  if ! xprop -root -len 0 >/dev/null 2>&1; then
    _x_server_say "cannot talk to the X server on $DISPLAY"
    return 1
  fi
  _x_server_say "X server on $DISPLAY"
}

# x_server_start_window_manager RUNDIR TIMEOUT [SETTINGS]
#
# Starts jwm on the server as a window manager that only manages: no task bar, no
# menus, no start-up commands; SETTINGS, when given, are more lines of its
# configuration (a key binding, say). Waits up to TIMEOUT seconds until it has taken
# over the screen, which it shows by naming itself on the root window. RUNDIR receives
# its configuration (jwmrc) and its log (jwm.log).
x_server_start_window_manager() {
  local run=${1:?x_server_start_window_manager: RUNDIR missing}
  local timeout=${2:?x_server_start_window_manager: TIMEOUT missing}
  local settings=${3:-} check deadline=$((SECONDS + ${2}))
  if ! command -v jwm >/dev/null; then
    _x_server_say "jwm not found: install jwm"
    return 1
  fi
  {
    echo '<?xml version="1.0"?>'
    echo '<JWM>'
    [ -z "$settings" ] || printf '%s\n' "$settings"
    echo '</JWM>'
  } >"$run/jwmrc" || { _x_server_say "cannot write $run/jwmrc"; return 1; }
  jwm -display "$DISPLAY" -f "$run/jwmrc" </dev/null >"$run/jwm.log" 2>&1 &
  X_SERVER_WM_PID=$!
  while :; do
    if ! kill -0 "$X_SERVER_WM_PID" 2>/dev/null; then
      _x_server_say "jwm exited at start; its log:"
      tail -n 20 "$run/jwm.log" | sed 's/^/    /' >&2
      return 1
    fi
    # Read into a variable rather than piped into grep -q, whose early exit could make
    # xprop's SIGPIPE fail the pipeline.
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || check=
    [[ $check == *'window id'* ]] && return 0
    if [ $SECONDS -ge "$deadline" ]; then
      _x_server_say "jwm did not take over the screen within ${timeout}s"
      return 1
    fi
    sleep 0.1
  done
}

# x_server_stop
#
# Stops the window manager, then the server started by x_server_start. Safe to call
# when none runs, and twice.
x_server_stop() {
  local wm=$X_SERVER_WM_PID pid=$X_SERVER_PID
  X_SERVER_WM_PID=
  X_SERVER_PID=
  x_server_stop_process "$wm" jwm
  x_server_stop_process "$pid" Xvfb
}

# x_server_find_window TITLE TIMEOUT [LOG]
#
# Waits up to TIMEOUT seconds for a shown window titled exactly TITLE and prints its id.
# The server is the test's own: such a window is the program's. Fails when none shows,
# or when there is more than one. xdotool's own messages go to LOG when given (the
# program's log, say, next to what the program printed meanwhile).
x_server_find_window() {
  local title=${1:?x_server_find_window: TITLE missing}
  local timeout=${2:?x_server_find_window: TIMEOUT missing}
  local window search=(timeout "$timeout" xdotool search --sync --onlyvisible --name "^$title\$")
  if [ -n "${3:-}" ]; then
    window=$("${search[@]}" 2>>"$3")
  else
    window=$("${search[@]}")
  fi
  if [ -z "$window" ]; then
    _x_server_say "no window titled $title was shown within ${timeout}s"
    return 1
  fi
  if [ "$(wc -w <<<"$window")" -ne 1 ]; then
    _x_server_say "more than one window titled $title: $(tr '\n' ' ' <<<"$window")"
    return 1
  fi
  echo "$window"
}

# x_server_window_geometry WINDOW
#
# Sets window_x, window_y, window_width, window_height: where the window stands on the
# screen, without the frame a window manager puts round it.
# shellcheck disable=SC2034  # set for the caller
x_server_window_geometry() {
  local info
  if ! info=$(xwininfo -id "$1"); then
    _x_server_say "xwininfo cannot read window $1"
    return 1
  fi
  window_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  window_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  window_width=$(sed -n 's/^ *Width: *//p' <<<"$info")
  window_height=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# Runs the program as a user's X11 session would, whatever the developer's session
# holds: untranslated messages from the tools, the X11 platform plugin, no scaling and no
# forced font DPI or style.
x_server_plain_session() {
  export LC_ALL=C
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE
}
