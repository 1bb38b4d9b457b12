#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# PRINT in the real program against a print system that fails, on the private CUPS
# server of print_queue.sh: a queue that rejects jobs, a server that does not answer
# (stopped with SIGSTOP, as a hung or unreachable server behaves), and a server killed
# while the program waits on it. For each, the program's "not printed" box must show,
# with a reason that names what happened (the program writes the box's text to its
# standard error too, where this test reads it), and no page may come out. While the
# server is stopped the window must still take a keystroke and repaint the cells it
# fills.
#
#   print_faults_test.sh PROGRAM
#
# Prints one line per failed check and exits 1 when any failed; exits 77 (a skip) when
# not root. The logs of the last run are left in the working directory.

set -uo pipefail

check_name=print_faults
kept_files=()
# shellcheck source=tests/desktop/print_program.sh
. "$(dirname "${BASH_SOURCE[0]}")/print_program.sh"

# The program gives the print server 10 s for all of it; the box may take a little
# longer on a loaded machine.
message_timeout=40
# After a failure is reported, how long a page that should never come is waited for.
late_page_wait=5

print_program_start "${1:-}"
read -r cupsd_pid _ < <(_print_queue_cupsd_pid "$PRINT_QUEUE_PID")
[ -n "${cupsd_pid:-}" ] || die "cannot tell the print server's process"

# The box's text, as the program wrote it, after the first LINES lines of its output.
message_after() {
  tail -n +$(($1 + 1)) "$run/program.log" | sed -n 's/^korvane: The sheet was not printed: //p' | tail -n 1
}

# The row's fault, made before PRINT and, for some, while the program waits.
queue_rejecting_jobs() {
  cupsreject -r "closed for the test" "$PRINT_QUEUE_NAME" || die "cupsreject failed"
  print_program_click_print
}

stopped_server() {
  kill -STOP "$cupsd_pid" || die "cannot stop the print server"
  stopped_pids+=("$cupsd_pid")
  print_program_click_print
  # The window goes on: the length fill rewrites the column from a keystroke in the
  # club length of the 1 iron, and the lob wedge's length must show the new value.
  local before=$run/before-keystroke.png
  print_program_shot "$before"
  print_program_type_into 1 0 3
  if ! print_program_wait_change "$before" "$(cell_box 1 11)" "$paint_timeout"; then
    fail "with the print server stopped, a keystroke did not repaint the filled cells within ${paint_timeout}s"
  fi
  [ "$(ps -o state= -p "$cupsd_pid" | tr -d ' ')" = T ] ||
    fail "the print server was no longer stopped when the window was checked"
}

server_killed_during_the_job() {
  kill -STOP "$cupsd_pid" || die "cannot stop the print server"
  print_program_click_print
  # The program is then waiting on the server for its first answer.
  sleep 2
  kill -KILL "$cupsd_pid" || die "cannot kill the print server"
}

# Row: the fault, and what the box must say (an extended regular expression).
faults=(
  "queue_rejecting_jobs|refused the job.*not accepting jobs"
  "stopped_server|did not answer within [0-9]+ seconds"
  "server_killed_during_the_job|went away"
)

for row in "${faults[@]}"; do
  fault=${row%%|*}
  expected=${row#*|}
  marker=$run/before-$fault
  touch "$marker"
  lines=$(wc -l <"$run/program.log")
  "$fault"
  if ! box=$(print_program_wait_message "$message_timeout"); then
    show_windows
    fail "$fault: no message box within ${message_timeout}s of PRINT"
    continue
  fi
  reason=$(message_after "$lines")
  say "$fault: $reason"
  if ! [[ $reason =~ $expected ]]; then
    fail "$fault: the box says \"$reason\"; expected it to match /$expected/"
  fi
  xdotool windowfocus --sync "$box" key --clearmodifiers Return 2>/dev/null ||
    fail "$fault: cannot answer the message box"
  for pid in "${stopped_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
  done
  stopped_pids=()
  # Told that nothing was printed, the user must not find a page later.
  sleep "$late_page_wait"
  late=$(find "$PRINT_QUEUE_PDF_DIR" -maxdepth 1 -type f -name '*.pdf' -newer "$marker" | wc -l)
  [ "$late" -eq 0 ] || fail "$fault: $late page(s) came out although the box said the sheet was not printed"
  [ "$fault" = queue_rejecting_jobs ] && cupsaccept "$PRINT_QUEUE_NAME"
done

kill -0 "$program_pid" 2>/dev/null || fail "the program exited"
if [ $failures -gt 0 ]; then
  say "$failures check(s) failed; the logs are in $artifacts"
  exit 1
fi
