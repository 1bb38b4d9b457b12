#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows installer and uninstaller with Korvane running or not, in a fresh Wine
# prefix of its own on an X server of its own: each case of tests/tables/install_cases.txt
# (which says what its fields mean) in turn.
#
#   tests/windows_release/install_cases_test.sh SETUP_EXE RELEASE_FOLDER OLDER_SETUP_EXE
#
# RELEASE_FOLDER is the folder SETUP_EXE installs; OLDER_SETUP_EXE an installer of an
# older build (older_setup.sh), whose folder lies beside it without the .exe. For each
# case: brings the prefix to what the case installs before, starts a Korvane when the case
# has one running, runs the command silently or as a user would (pressing Return through
# the pages, then Cancel or, once Korvane is closed, Retry in the message that Korvane is
# running), and checks what the user was told (the message, or none when silent), the
# exit status, and what is installed afterwards: exactly the files of the build, each
# identical, the Start-menu entry and the installed programs list's entry with the
# build's version; or none of them, and no folder. No case leaves the uninstaller's
# folder in %TEMP%.
#
# Environment: WINE64, WINESERVER and KEEP_RUN as for installer_test.sh. Prints one line
# per failed check and exits 1 when any failed, 2 on a wrong call. Every wait has a
# generous limit; how long anything took is never checked.

set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -ne 3 ] || [ ! -f "$1" ] || [ ! -f "$2/korvane.exe" ] || [ ! -f "$3" ]; then
  echo "usage: $0 SETUP_EXE RELEASE_FOLDER OLDER_SETUP_EXE" >&2
  exit 2
fi
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
setup=$(absolute "$1")
release_folder=$(absolute "$2")
older_setup=$(absolute "$3")
older_folder=${older_setup%.exe}
version=$(basename "$setup")
version=${version#korvane-}
version=${version%-setup.exe}
older_version=0.0.1

check_name=install_cases_test
# shellcheck source=tests/lib/check_report.sh
. "$here/../lib/check_report.sh"
# shellcheck source=tests/lib/tables.sh
. "$here/../lib/tables.sh"
# shellcheck source=tests/lib/wine_session.sh
. "$here/../lib/wine_session.sh"
require_tools Xvfb xauth mcookie xdotool timeout cmp

window_timeout=120
close_timeout=60
dialog_timeout=120
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane'
# What the installer and the uninstaller say, shown, when Korvane runs; Wine's trace of
# the message boxes it shows (WINEDEBUG=+msgbox) quotes it.
running_message='MSGBOX_OnInit L"Korvane is running.'

rows=$(tables_read install_cases.txt) || die "no cases"

wine_session_begin_run install-cases
wine_session_start "$run" || die "no Wine prefix to install into"
local_app_data=$(wine_session_folder LOCALAPPDATA) || die "no %LOCALAPPDATA% in the prefix"
install_dir=$local_app_data/Programs/Korvane
temp_dir=$(wine_session_folder TEMP) || die "no %TEMP% in the prefix"
entry=$(wine_session_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Korvane.lnk
# A Korvane that is not installed, for the cases that install beside a running one.
cp -a "$release_folder" "$run/elsewhere"

# registered NAME: the value NAME of the installed programs list's entry, without its type.
registered() {
  wine_session_run reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# run_registered NAME [WINEDEBUG]: runs the command the entry's value NAME holds, as
# Windows runs it ("PROGRAM" ARGUMENTS...), and returns its status.
run_registered() {
  local command program
  command=$(registered "$1")
  program=${command#\"}
  program=${program%%\"*}
  # shellcheck disable=SC2086  # the arguments are words, as Windows splits them
  WINEDEBUG=${2:-$WINEDEBUG} wine_session_run "$program" ${command#\""$program"\"}
}

# start_korvane FOLDER: starts FOLDER's korvane.exe and waits for its window.
# xdotool's search ends with an X error when a window goes while it looks (Wine makes
# and drops windows of its own as programs end): it looks again, until the limit.
start_korvane() {
  local deadline=$((SECONDS + window_timeout))
  (cd "$run" && exec "$WINE64" "$1/korvane.exe") >"$run/program.log" 2>&1 &
  program_pid=$!
  until program_window=$(x_server_find_window KORVANE 10 2>>"$run/search.log"); do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$program_pid" 2>/dev/null; then
      show_log "$run/program.log" "the program's output"
      die "Korvane showed no window"
    fi
  done
}

stop_korvane() {
  [ -n "$program_pid" ] || return 0
  wine_session_close "$program_window" "$program_pid" "$close_timeout" ||
    fail "Korvane did not end with status 0 when closed"
  program_pid=
}

# While the installer's message shows, it keeps the keyboard: Korvane is asked to end as
# Windows asks a program (taskkill, without /f), which closes its main window.
ask_korvane_to_end() {
  local deadline=$((SECONDS + close_timeout))
  wine_session_run taskkill /im korvane.exe >/dev/null 2>&1 || fail "taskkill could not ask Korvane to end"
  while kill -0 "$program_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || die "Korvane did not end within ${close_timeout}s of taskkill"
    sleep 0.1
  done
  wait "$program_pid" || fail "Korvane ended with status $? when asked to"
  program_pid=
}

# reach STATE: nothing, release or older installed, silently, Korvane not running.
reach() {
  if wine_session_run reg query "$uninstall_key" >/dev/null 2>&1; then
    run_registered QuietUninstallString >/dev/null 2>&1 || die "could not uninstall before a case"
    # Its last step, deleting uninstall.exe once it has ended, before anything new goes there.
    wine_session_wait_idle || die "the uninstaller did not finish"
  fi
  case $1 in
    release) wine_session_run "$setup" /S >/dev/null 2>&1 || die "could not install this build" ;;
    older) wine_session_run "$older_setup" /S >/dev/null 2>&1 || die "could not install the older build" ;;
  esac
  wine_session_wait_idle || die "the installer did not finish"
}

# The top-level window of the installer or the uninstaller made last: its message box
# while one shows, its pages otherwise.
dialog_window() {
  xdotool search --onlyvisible --name '^Korvane (Setup|Uninstall)' 2>/dev/null | sort -n | tail -n 1
}
press() {
  local window
  window=$(dialog_window)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" key --clearmodifiers "$1" 2>/dev/null
}

# run_shown COMMAND WAY LOG: runs the installer or the uninstaller as a user would, and
# sets status. Return goes through the pages until the message that Korvane is running
# shows; then Escape chooses Cancel, or, with Korvane closed, Return chooses Retry; then
# Return through the last page (Finish, which starts the installed program, or Cancel,
# which the installer asks to confirm). Then the program started at the end is closed.
run_shown() {
  local command=$1 way=$2 log=$3 pid deadline
  if [ "$command" = install ]; then
    WINEDEBUG=+msgbox "$WINE64" "$setup" >"$log" 2>&1 &
  else
    (wine_session_idle_timeout=$((2 * dialog_timeout + close_timeout)) run_registered UninstallString +msgbox) >"$log" 2>&1 &
  fi
  pid=$!
  deadline=$((SECONDS + dialog_timeout))
  until grep -qF "$running_message" "$log"; do
    kill -0 "$pid" 2>/dev/null || break
    [ $SECONDS -lt $deadline ] || break
    press Return
    sleep 3
  done
  if grep -qF "$running_message" "$log"; then
    sleep 1  # the box maps after its text is set
    if [ "$way" = retry ]; then
      ask_korvane_to_end
      press Return
    else
      press Escape
    fi
  fi
  deadline=$((SECONDS + dialog_timeout))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 3
    press Return
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    die "the shown $command did not end"
  fi
  wait "$pid"
  status=$?
  if [ "$command" = install ] && [ $status -eq 0 ]; then
    # Korvane, started by Finish: closed as a user closes it, once it shows.
    local window="" deadline=$((SECONDS + window_timeout))
    until window=$(x_server_find_window KORVANE 10 2>>"$run/search.log"); do
      [ $SECONDS -lt $deadline ] || break
    done
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" key --clearmodifiers alt+F4
    else
      fail "Finish did not start the installed Korvane"
    fi
  fi
}

# check_state CASE STATE: what is installed is STATE, and nothing else is.
check_state() {
  local name=$1 state=$2 folder seen expected file
  if [ "$state" = nothing ]; then
    [ ! -e "$install_dir" ] || fail "$name: the folder $install_dir is still there, with: $(cd "$install_dir" && find . -mindepth 1 | sort | tr '\n' ' ')"
    [ ! -e "$entry" ] || fail "$name: the Start-menu entry is still there"
    ! wine_session_run reg query "$uninstall_key" >/dev/null 2>&1 ||
      fail "$name: the installed programs list still has an entry"
  else
    if [ "$state" = release ]; then
      folder=$release_folder expected=$version
    else
      folder=$older_folder expected=$older_version
    fi
    seen=$(cd "$install_dir" 2>/dev/null && find . -type f | sort)
    expected_files=$( (cd "$folder" && find . -type f; echo ./uninstall.exe) | sort)
    [ "$seen" = "$expected_files" ] ||
      fail "$name: the installed files are not the $state build's: $(diff <(echo "$expected_files") <(echo "$seen") | grep '^[<>]' | tr '\n' ' ')"
    while read -r file; do
      [ ! -f "$install_dir/$file" ] || cmp -s "$folder/$file" "$install_dir/$file" ||
        fail "$name: $file is not the $state build's"
    done < <(cd "$folder" && find . -type f)
    [ -s "$entry" ] || fail "$name: no Start-menu entry"
    seen=$(registered DisplayVersion)
    [ "$seen" = "$expected" ] || fail "$name: the installed programs list names version '$seen', not $expected"
  fi
  # Every uninstaller that ran here has ended, and the copy it may have run from with it.
  left=$(cd "$temp_dir" && find . -mindepth 1 -maxdepth 1 -name '~nsu*' | tr '\n' ' ')
  [ -z "$left" ] || fail "$name: the uninstaller left $left in %TEMP%"
}

case_number=0
while IFS='|' read -r name before running command way expected_status after; do
  case_number=$((case_number + 1))
  reach "$before"
  if [ "$running" = yes ]; then
    if [ "$before" = nothing ]; then
      start_korvane "$run/elsewhere"
    else
      start_korvane "$install_dir"
    fi
  fi
  log=$run/case-$case_number.log
  if [ "$way" = silent ]; then
    if [ "$command" = install ]; then
      WINEDEBUG=+msgbox wine_session_run "$setup" /S >"$log" 2>&1
    else
      run_registered QuietUninstallString +msgbox >"$log" 2>&1
    fi
    status=$?
    ! grep -q 'MSGBOX_OnInit' "$log" || fail "$name: a message showed, silent: $(grep -m1 MSGBOX_OnInit "$log")"
  else
    run_shown "$command" "$way" "$log"
    if [ "$running" = yes ] && ! grep -qF "$running_message" "$log"; then
      fail "$name: the user was not told that Korvane is running"
    fi
  fi
  [ "$status" = "$expected_status" ] || fail "$name: exit status $status, not $expected_status"
  stop_korvane
  wine_session_wait_idle || die "$name: the prefix's programs did not end"
  check_state "$name" "$after"
  say "$name: status $status, $after installed afterwards"
done <<<"$rows"

[ $failures -eq 0 ] || exit 1
say "every case ended as it should"
