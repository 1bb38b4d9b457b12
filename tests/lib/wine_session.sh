# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# A Windows of the test's own for the release tests: a fresh Wine prefix in the run's
# directory, on an X server of its own (x_server.sh), so that nothing of the
# developer's Wine, of the build tree or of the Qt cache is seen by the program under
# test. Source it after x_server.sh and check_report.sh, then:
#
#   wine_session_start "$run" || exit 1   # the X server, then the prefix
#   trap 'wine_session_stop' EXIT
#   wine_session_run program.exe ARGS...  # waits for it; its status is the program's
#   path=$(wine_session_unix_path 'C:\users') || exit 1
#
# WINE64 names Wine's loader (/usr/lib/wine/wine64 unless set), WINESERVER its server
# (wineserver beside the loader). Every function returns non-zero with a message on
# stderr rather than exiting; every wait has a limit, generous because Wine's first
# start in a prefix does a lot of work on a busy machine.

WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-$(dirname "$WINE64")/wineserver}
wine_session_boot_timeout=300
wine_session_idle_timeout=120
# Non-empty once the X server answers: a test takes a picture of the screen on failure.
# shellcheck disable=SC2034  # read by the tests that source this file
wine_session_display_ready=

_wine_session_say() {
  echo "wine_session: $*" >&2
}

# wine_session_start RUNDIR
#
# Starts the X server and makes the prefix RUNDIR/prefix with wineboot. Exports DISPLAY,
# XAUTHORITY, WINEPREFIX and WINEDEBUG, and takes WINEPATH and Qt's variables out of the
# environment, so that the program finds only what lies beside it.
wine_session_start() {
  local run=$1
  if [ ! -x "$WINE64" ] || [ ! -x "$WINESERVER" ]; then
    _wine_session_say "Wine's loader $WINE64 or its server $WINESERVER is missing (Debian's wine64)"
    return 1
  fi
  x_server_start "$run" 15 || return 1
  # shellcheck disable=SC2034  # read by the tests that source this file
  wine_session_display_ready=yes
  export WINEPREFIX=$run/prefix WINEARCH=win64 WINEDEBUG=-all
  unset WINEPATH WINEDLLPATH WINELOADER QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_PLATFORM_PLUGIN_PATH
  # No Mono and no Gecko: without them installed, wineboot would ask for them in a
  # window that nobody answers.
  if ! WINEDLLOVERRIDES='mscoree=;mshtml=' timeout "$wine_session_boot_timeout" \
    "$WINE64" wineboot --init >"$run/wineboot.log" 2>&1; then
    _wine_session_say "wineboot could not make the prefix within ${wine_session_boot_timeout}s"
    tail -n 20 "$run/wineboot.log" | sed 's/^/    /' >&2
    return 1
  fi
  wine_session_wait_idle
}

# wine_session_wait_idle
#
# Waits until every program of the prefix has ended and the server with them: what a
# program started in the background (an uninstaller that runs on from a copy of itself)
# has finished.
wine_session_wait_idle() {
  if ! timeout "$wine_session_idle_timeout" "$WINESERVER" -w; then
    _wine_session_say "the prefix's programs were still running after ${wine_session_idle_timeout}s"
    return 1
  fi
}

# wine_session_run PROGRAM ARGS...
#
# Runs a Windows program of the prefix and waits for it (with Wine's own limit of
# wine_session_idle_timeout), with its status.
wine_session_run() {
  timeout "$wine_session_idle_timeout" "$WINE64" "$@"
}

# wine_session_unix_path WINDOWS_PATH
#
# Where a Windows path of the prefix lies on this machine.
wine_session_unix_path() {
  local path
  path=$(wine_session_run winepath -u "$1" 2>/dev/null | tr -d '\r') || return 1
  [ -n "$path" ] || return 1
  printf '%s\n' "${path%/}"
}

# wine_session_folder VARIABLE
#
# The folder a Windows environment variable names (APPDATA, LOCALAPPDATA), as a path on
# this machine.
wine_session_folder() {
  local windows_path
  # shellcheck disable=SC2016  # cmd expands it, not the shell
  windows_path=$(wine_session_run cmd /c echo "%$1%" 2>/dev/null | tr -d '\r') || return 1
  case $windows_path in
    '' | %*) _wine_session_say "the prefix has no %$1%"; return 1 ;;
  esac
  wine_session_unix_path "$windows_path"
}

# wine_session_close WINDOW PROGRAM_PID TIMEOUT
#
# Closes the program's main window as a user would, with Alt+F4 to the window with the
# keyboard focus (Windows closes it as from its close button), and waits up to TIMEOUT
# seconds for the program to end. Returns 1 when it did not end, else the program's own
# status. (taskkill would send WM_CLOSE to every top-level window of the program, Qt's
# hidden ones too, which no user can close.)
wine_session_close() {
  local window=$1 pid=$2 timeout=$3 deadline=$((SECONDS + $3))
  if ! xdotool windowfocus --sync "$window" key --clearmodifiers alt+F4; then
    _wine_session_say "xdotool could not press Alt+F4 in window $window"
    return 1
  fi
  while kill -0 "$pid" 2>/dev/null; do
    if [ $SECONDS -ge "$deadline" ]; then
      _wine_session_say "the program did not end within ${timeout}s of Alt+F4"
      return 1
    fi
    sleep 0.1
  done
  wait "$pid"
}

# wine_session_native_dlls LOADDLL_LOG
#
# The DLLs other than Wine's own that a program loaded, as Windows paths, one a line,
# from what it printed under WINEDEBUG=+loaddll.
wine_session_native_dlls() {
  sed -n 's/.*Loaded L"\(.*\)" at [0-9a-fA-F]*: native$/\1/p' "$1" | sed 's/\\\\/\\/g' | sort -u
}

# wine_session_stop
#
# Ends every program of the prefix and the server, then the X server. Safe to call when
# nothing runs, and twice.
wine_session_stop() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 30 "$WINESERVER" -k 2>/dev/null
    timeout 30 "$WINESERVER" -w 2>/dev/null
  fi
  x_server_stop
}

# wine_session_begin_run NAME
#
# The run of one release test: makes its directory, $run (korvane-NAME-test.* in the
# temporary folder), and sets the traps that end it on every way out: a picture of the
# screen when the test failed, the program ($program_pid, once the test sets it) and the
# session stopped, and the directory removed unless the test failed or KEEP_RUN=1. Uses
# the test's say and die (check_report.sh).
wine_session_begin_run() {
  run=$(mktemp -d "${TMPDIR:-/tmp}/korvane-$1-test.XXXXXX") || die "no run directory"
  program_pid=
  trap _wine_session_end_run EXIT
  trap 'say "interrupted"; exit 130' INT
  trap 'say "terminated"; exit 143' TERM HUP
}

# Run by the EXIT trap of wine_session_begin_run.
# shellcheck disable=SC2317,SC2154
_wine_session_end_run() {
  local status=$?
  trap - EXIT
  trap '' INT TERM HUP
  if [ $status -ne 0 ] && [ -n "$wine_session_display_ready" ]; then
    timeout 10 import -window root "$run/screen-at-failure.png" 2>/dev/null &&
      say "the screen at the failure: $run/screen-at-failure.png"
  fi
  x_server_stop_process "$program_pid" korvane.exe
  wine_session_stop
  if [ "${KEEP_RUN:-}" = 1 ] || [ -e "$run/screen-at-failure.png" ]; then
    say "the run's files are in $run"
  else
    rm -rf "$run"
  fi
  exit $status
}
