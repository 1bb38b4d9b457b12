# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# Wine for the tests of the Windows build: a prefix, its server, and the display its
# programs show on. Every way the tests run Wine goes through here:
#
#   - run_under_wine (cmake/windows/run_under_wine.in), through which CTest starts each
#     test program of the Windows build in the build tree's prefix, makes that prefix
#     and stops its server, and runs each test of tests/desktop_wine in a copy of it
#     (wine_session_use, wine_session_make_prefix, wine_session_stop_server,
#     wine_session_in_prefix_copy);
#   - the release tests (tests/windows_release) and bench/wine_startup.sh give the
#     program a Windows of its own: a fresh prefix in the run's directory, on an X server
#     of its own (x_server.sh), so that nothing of the developer's Wine, of the build
#     tree or of the Qt cache is seen by the program under test. Source this file after
#     check_report.sh, then:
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

# The display of a session of the test's own.
# shellcheck source=tests/lib/x_server.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"

WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-$(dirname "$WINE64")/wineserver}
wine_session_boot_timeout=300
wine_session_idle_timeout=120
# Non-empty once the X server answers: a test takes a picture of the screen on failure.
# shellcheck disable=SC2034  # read by the tests that source this file
wine_session_display_ready=
# The copy of a prefix that wine_session_in_prefix_copy made, while it runs.
_wine_session_copy=

_wine_session_say() {
  echo "wine_session: $*" >&2
}

# wine_session_use PREFIX
#
# Points every Wine program started afterwards at PREFIX (exports WINEPREFIX), a 64-bit
# one, with Wine's own messages off (KORVANE_WINEDEBUG turns chosen ones on, as
# WINEDEBUG does), and without Mono and Gecko, the .NET and browser parts that Wine
# would otherwise offer to install, when a prefix is made, in a window that nobody
# answers.
wine_session_use() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=${KORVANE_WINEDEBUG:--all}
  export WINEDLLOVERRIDES='mscoree=;mshtml='
}

# wine_session_make_prefix [LOG]
#
# Makes the prefix WINEPREFIX names (wineboot) and waits until Wine is done with it.
# A program that crashes in it is reported on its standard error with a backtrace,
# rather than in Wine's crash window, which would wait for a click that never comes.
# wineboot's output goes to LOG when given, else to standard error.
wine_session_make_prefix() {
  local log=${1:-/dev/stderr}
  if ! timeout "$wine_session_boot_timeout" "$WINE64" wineboot --init >>"$log" 2>&1; then
    _wine_session_say "wineboot could not make the prefix $WINEPREFIX within ${wine_session_boot_timeout}s"
    [ -z "${1:-}" ] || tail -n 20 "$log" | sed 's/^/    /' >&2
    return 1
  fi
  if ! wine_session_run reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
    /d 0 /f >/dev/null; then
    _wine_session_say "could not turn Wine's crash window off in $WINEPREFIX"
    return 1
  fi
  wine_session_wait_idle
}

# wine_session_start RUNDIR
#
# Starts the X server and makes a fresh prefix, RUNDIR/prefix. Exports DISPLAY,
# XAUTHORITY and what wine_session_use does, and takes WINEPATH and Qt's variables out
# of the environment, so that the program finds only what lies beside it.
wine_session_start() {
  local run=$1
  if [ ! -x "$WINE64" ] || [ ! -x "$WINESERVER" ]; then
    _wine_session_say "Wine's loader $WINE64 or its server $WINESERVER is missing (Debian's wine64)"
    return 1
  fi
  x_server_start "$run" 15 || return 1
  # shellcheck disable=SC2034  # read by the tests that source this file
  wine_session_display_ready=yes
  wine_session_use "$run/prefix"
  unset WINEPATH WINEDLLPATH WINELOADER QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_PLATFORM_PLUGIN_PATH
  wine_session_make_prefix "$run/wineboot.log"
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

# wine_session_stop_server
#
# Ends every program of the prefix and its server, and waits until they are gone.
# Nothing to stop is no failure: the server ends by itself once idle, and a prefix not
# made yet has none.
wine_session_stop_server() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  timeout 30 "$WINESERVER" -k 2>/dev/null
  timeout 30 "$WINESERVER" -w
}

# wine_session_stop
#
# Ends every program of the prefix and the server, then the X server. Safe to call when
# nothing runs, and twice.
wine_session_stop() {
  wine_session_stop_server 2>/dev/null
  x_server_stop
}

# wine_session_in_prefix_copy PREFIX COMMAND...
#
# Runs COMMAND, a desktop test of the Windows build, with KORVANE_WINE_PREFIX naming a
# copy of PREFIX (the build tree's prefix, which the wine fixture makes once) in a new
# folder of the temporary folder; afterwards the copy's server is stopped and the copy
# removed, on every way out: the function sets the calling script's traps, and is the
# last thing it does. Returns COMMAND's status.
#
# Why a copy: Wine keeps one server per prefix, and with it one desktop, whose windows
# go to the X display of the first program that opened one. The window tests of the
# build run without a display, and each desktop test brings an X server of its own;
# sharing a prefix, the program would draw on the display of whichever came first.
wine_session_in_prefix_copy() {
  local prefix=$1
  shift
  if [ ! -f "$prefix/system.reg" ]; then
    _wine_session_say "there is no Wine prefix in $prefix (the test wine.make_prefix makes it)"
    return 1
  fi
  _wine_session_copy=$(mktemp -d "${TMPDIR:-/tmp}/korvane-wine-prefix.XXXXXX") || return 1
  trap _wine_session_remove_copy EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  cp -a "$prefix" "$_wine_session_copy/prefix" || return 1
  KORVANE_WINE_PREFIX=$_wine_session_copy/prefix "$@"
}

# Run by the EXIT trap of wine_session_in_prefix_copy: everything the test left running
# in the copy, then the copy.
# shellcheck disable=SC2317
_wine_session_remove_copy() {
  (wine_session_use "$_wine_session_copy/prefix" && wine_session_stop_server) 2>/dev/null
  rm -rf "$_wine_session_copy"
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
