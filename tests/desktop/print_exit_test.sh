#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Closing the main window while a PRINT is under way, at each of its phases, in the real
# program under a window manager (jwm, which closes the active window on Alt+F4 as a
# desktop does), printing on the private CUPS server of print_queue.sh. Whenever the
# window is closed the program must end by itself with status 0 and without a crash
# message, also while its sending thread is drawing the page with the toolkit's fonts or
# is stuck in libcups on a hung server.
#
# No row guesses at times: KORVANE_PRINT_HOLD (printing/page/print_hold.h) holds the sending
# thread at the row's phase until the window gives up on it, and the program says in one
# line on standard error when it is held there; the window is closed after that line.
# The dialog row waits for the dialog's window instead.
#
#   print_exit_test.sh PROGRAM
#
# Prints one line per failed check and exits 1 when any failed; exits 77 (a skip) when
# not root. Each row's program output is left in the working directory.

set -uo pipefail

check_name=print_exit
kept_files=(jwm.log)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib/print_program.sh
. "$here/../lib/print_program.sh"

hold_timeout=30
exit_timeout=20
# What a crash, an abort or the toolkit used after its end leaves in the output.
crash_words='Must construct|Segmentation fault|Aborted|core dumped|terminate called|AddressSanitizer|runtime error|QThread: Destroyed'

print_program_servers_only=yes
print_program_start "${1:-}"
require_tools jwm lpadmin
read -r cupsd_pid _ < <(_print_queue_cupsd_pid "$PRINT_QUEUE_PID")
[ -n "${cupsd_pid:-}" ] || die "cannot tell the print server's process"

# A window manager that only manages, and closes the active window on Alt+F4.
x_server_start_window_manager "$run" "$server_timeout" '  <Key mask="A" key="F4">close</Key>' ||
  die "no window manager to close the window"

# The window manager's close of WINDOW: activated, then Alt+F4.
close_window() {
  xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4 2>>"$run/xdotool.log"
}

held_line() {
  grep -q "^korvane: print held at $1\$" "$run/program.log"
}

# The print dialog's window, once it shows.
dialog_window() {
  xdotool search --onlyvisible --name '^Print$' 2>/dev/null | head -n 1
}
dialog_shows() {
  [ -n "$(dialog_window)" ]
}
dialog_gone() {
  [ -z "$(dialog_window)" ]
}

# Each row's fault, made before PRINT, and its wait for the phase.
no_fault() { :; }
hung_server() {
  kill -STOP "$cupsd_pid" || die "cannot stop the print server"
  stopped_pids+=("$cupsd_pid")
}
no_default_printer() {
  lpadmin -x "$PRINT_QUEUE_NAME" || die "lpadmin could not remove the printer"
}

# Row: name | KORVANE_PRINT_HOLD | the fault. The dialog row comes last: it removes the
# printer.
rows=(
  "page_recorded|recorded|no_fault"
  "page_being_drawn|drawing|no_fault"
  "page_being_sent|drawn|no_fault"
  "server_hung|asking|hung_server"
  "print_dialog_open||no_default_printer"
)

for row in "${rows[@]}"; do
  IFS='|' read -r name hold fault <<<"$row"
  export KORVANE_PRINT_HOLD=$hold
  print_program_launch
  "$fault"
  print_program_click_print
  if [ -n "$hold" ]; then
    wait_until "$hold_timeout" "$name: the program did not say it was held at $hold" held_line "$hold"
  else
    wait_until "$hold_timeout" "$name: no print dialog showed" dialog_shows
    # The dialog is window-modal: the main window takes no close while it is open, so
    # the user closes the dialog first, then the window.
    close_window "$(dialog_window)" || fail "$name: cannot close the print dialog"
    wait_until "$window_timeout" "$name: the print dialog did not close" dialog_gone
  fi
  close_window "$window" || fail "$name: cannot close the window"

  deadline=$((SECONDS + exit_timeout))
  while kill -0 "$program_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "$name: the program had not ended ${exit_timeout}s after its window was closed"
    x_server_stop_process "$program_pid" "$(basename "$program")"
    status=none
  else
    wait "$program_pid"
    status=$?
  fi
  program_pid=
  cp "$run/program.log" "$run/$name.log"
  kept_files+=("$name.log")
  crash=$(grep -E "$crash_words" "$run/program.log" | head -n 3)
  say "$name: exit status $status${crash:+; $crash}"
  [ "$status" = 0 ] || fail "$name: the program ended with status $status (output in $name.log)"
  [ -z "$crash" ] || fail "$name: the program's output tells of a crash: $crash"

  for pid in "${stopped_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
  done
  stopped_pids=()
done

if [ $failures -gt 0 ]; then
  say "$failures check(s) failed; the logs are in $artifacts"
  exit 1
fi
