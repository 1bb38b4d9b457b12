#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# PRINT in the real program against a print system that fails, on the private CUPS
# server of print_queue.sh. The program talks to the server through print_proxy.py,
# which can stop the server (SIGSTOP: a hung server) or kill it (SIGKILL: a server that
# goes away) on the first request of a chosen operation, so that each step of a print
# fails in both ways: listing the printers, asking the printer for its paper, creating
# the job, sending the page, and starting the held job. Besides that table: a queue
# that rejects jobs, a server stopped before PRINT (the window must still take a
# keystroke and repaint the cells it fills meanwhile), and a server killed while the
# program waits on it.
#
# For every row the program's "not printed" box must show, with a reason that names
# the step and the server (the program writes the box's text to its standard error
# too, where this test reads it). Then the server comes back (resumed, or started
# again on the same spool) and the program, which gave up, must leave nothing behind:
# no job in the queue, and no page afterwards.
#
#   print_faults_test.sh PROGRAM
#
# PRINT_FAULTS_ROWS, an extended regular expression, runs only the rows whose names
# match it ("dies", say).
#
# Prints one line per failed check and exits 1 when any failed; exits 77 (a skip) when
# not root. The logs of the last run are left in the working directory, the requests
# the program sent among them (proxy-requests.log).

set -uo pipefail

check_name=print_faults
kept_files=(proxy-requests.log proxy.log)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib/print_program.sh
. "$here/../lib/print_program.sh"
require_tools python3 lpstat cancel

# The program gives the print server 10 s for all of it; the box may take a little
# longer on a loaded machine.
message_timeout=40
# Once the server is back, how long the program may take to cancel a job it gave up on.
queue_timeout=30
# After the queue is empty, how long a page that should never come is waited for.
late_page_wait=3

proxy_dir=
proxy_socket_dir=
cupsd_pid=

# The cupsd the proxy stops or kills: the one running now.
note_server() {
  read -r cupsd_pid _ < <(_print_queue_cupsd_pid "$PRINT_QUEUE_PID")
  [ -n "${cupsd_pid:-}" ] || die "cannot tell the print server's process"
  echo "$cupsd_pid" >"$proxy_dir/server.pid"
}

# Run by print_program_start before the program: the proxy, on a socket of its own
# (under /tmp, where a Unix socket's path is short enough), becomes the program's
# print server.
print_program_before_start() {
  proxy_dir=$run/proxy
  mkdir "$proxy_dir" || die "cannot make $proxy_dir"
  proxy_socket_dir=$(mktemp -d /tmp/print_proxy.XXXXXX) || die "cannot make a directory under /tmp"
  python3 "$here/print_proxy.py" "$proxy_socket_dir/cups.sock" "$CUPS_SERVER" "$proxy_dir" \
    2>"$run/proxy.log" &
  helper_pids+=($!)
  wait_until "$server_timeout" "the proxy did not listen on $proxy_socket_dir/cups.sock" \
    test -S "$proxy_socket_dir/cups.sock"
  program_cups_server=$proxy_socket_dir/cups.sock
  note_server
}
# shellcheck disable=SC2317  # run by the EXIT trap
collect_files() {
  [ -e "$run/print_queue/log/error_log" ] && mv -f "$run/print_queue/log/error_log" "$run/cups-error_log"
  [ -n "$proxy_dir" ] && [ -e "$proxy_dir/requests.log" ] && mv -f "$proxy_dir/requests.log" "$run/proxy-requests.log"
  [ -n "$proxy_socket_dir" ] && rm -rf "$proxy_socket_dir"
  return 0
}

print_program_start "${1:-}"

# The box's text, as the program wrote it, after the first LINES lines of its output.
message_after() {
  tail -n +$(($1 + 1)) "$run/program.log" | sed -n 's/^korvane: The sheet was not printed: //p' | tail -n 1
}

# The jobs the server still holds (pending, held or printing), one line each.
queue_jobs() {
  LC_ALL=C lpstat -o 2>&1
}
queue_empty() {
  [ -z "$(queue_jobs)" ]
}

# fault_at OPERATION SIGNAL: PRINT, with the server stopped (STOP) or killed (KILL) on
# the program's first request of OPERATION.
fault_at() {
  rm -f "$proxy_dir/fault.hit"
  echo "$1 $2" >"$proxy_dir/fault"
  [ "$2" = STOP ] && stopped_pids+=("$cupsd_pid")
  print_program_click_print
}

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

server_killed_while_waited_on() {
  kill -STOP "$cupsd_pid" || die "cannot stop the print server"
  print_program_click_print
  # The program is then waiting on the server for its first answer.
  sleep 2
  kill -KILL "$cupsd_pid" || die "cannot kill the print server"
}

# Row: its name, the fault (a command), and what the box must say after "The sheet was
# not printed: " (an extended regular expression). The table's faults are named by the
# operation of the request they strike. libcups lists the printers with CUPS-Get-Default
# and then CUPS-Get-Printers: the two rows with a server stopped before PRINT strike
# the first, the table's listing rows the second.
S='the print server \([^)]+\)'
faults=(
  "queue rejecting jobs|queue_rejecting_jobs|^the printer \"PDF\" refused the job: .*not accepting jobs"
  "server stopped before PRINT|stopped_server|^$S did not answer within 10 seconds while listing the printers\.$"
  "server killed while waited on|server_killed_while_waited_on|^$S went away while listing the printers: the connection closed without an answer\.$"
  "hangs listing the printers|fault_at CUPS-Get-Printers STOP|^$S did not answer within 10 seconds while listing the printers\.$"
  "dies listing the printers|fault_at CUPS-Get-Printers KILL|^$S went away while listing the printers: the connection closed without an answer\.$"
  "hangs asked for the paper|fault_at Get-Printer-Attributes STOP|^$S did not answer within 10 seconds while asking \"PDF\" for its paper\.$"
  "dies asked for the paper|fault_at Get-Printer-Attributes KILL|^$S went away while asking \"PDF\" for its paper: the connection closed without an answer\.$"
  "hangs creating the job|fault_at Create-Job STOP|^$S did not answer within 10 seconds while creating the job on \"PDF\"\.$"
  "dies creating the job|fault_at Create-Job KILL|^$S went away while creating the job on \"PDF\": the connection closed without an answer\.$"
  "hangs taking the page|fault_at Send-Document STOP|^$S did not answer within 10 seconds while sending the page to \"PDF\"\.$"
  "dies taking the page|fault_at Send-Document KILL|^$S went away while sending the page to \"PDF\": the connection closed without an answer\.$"
  "hangs starting the job|fault_at Release-Job STOP|^$S did not answer within 10 seconds while starting the job on \"PDF\"\.$"
  "dies starting the job|fault_at Release-Job KILL|^$S went away while starting the job on \"PDF\": the connection closed without an answer\.$"
)

for row in "${faults[@]}"; do
  IFS='|' read -r name fault expected <<<"$row"
  [[ $name =~ ${PRINT_FAULTS_ROWS:-.} ]] || continue
  marker=$run/before-${name// /-}
  touch "$marker"
  lines=$(wc -l <"$run/program.log")
  started=$SECONDS
  $fault
  if ! box=$(print_program_wait_message "$message_timeout"); then
    show_windows
    fail "$name: no message box within ${message_timeout}s of PRINT"
    continue
  fi
  reason=$(message_after "$lines")
  say "$name (box after $((SECONDS - started)) s): $reason"
  [[ $reason =~ $expected ]] || fail "$name: the box says \"$reason\"; expected it to match /$expected/"
  if [[ $reason == *"print server ("* ]] && [[ $reason != *"print server ($program_cups_server)"* ]]; then
    fail "$name: the box does not name the server the program was given ($program_cups_server)"
  fi
  if [[ $fault == fault_at* ]] && [ ! -e "$proxy_dir/fault.hit" ]; then
    fail "$name: the program never sent ${fault#fault_at }'s request"
    rm -f "$proxy_dir/fault"
  fi
  xdotool windowfocus --sync "$box" key --clearmodifiers Return 2>/dev/null ||
    fail "$name: cannot answer the message box"

  # The server comes back: the one stopped goes on with what it was sent, the one
  # killed starts again on its spool, with the jobs it had saved.
  for pid in "${stopped_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
  done
  stopped_pids=()
  if ! kill -0 "$cupsd_pid" 2>/dev/null; then
    print_queue_restart || die "$name: the print server did not start again"
    note_server
  fi
  say "$name: server back after $((SECONDS - started)) s"
  [ "$fault" = queue_rejecting_jobs ] && cupsaccept "$PRINT_QUEUE_NAME"

  # Told that nothing was printed, the user must find neither a job in the queue nor
  # a page later: a job the program gave up on is cancelled once the server answers.
  deadline=$((SECONDS + queue_timeout))
  until queue_empty || [ $SECONDS -ge $deadline ]; do
    sleep 0.2
  done
  say "$name: queue empty after $((SECONDS - started)) s"
  sleep "$late_page_wait"
  if ! queue_empty; then
    fail "$name: jobs left in the queue ${queue_timeout}s after the server came back: $(queue_jobs | tr '\n' ' ')"
    cancel -a "$PRINT_QUEUE_NAME" 2>/dev/null
  fi
  late=$(find "$PRINT_QUEUE_PDF_DIR" -maxdepth 1 -type f -name '*.pdf' -newer "$marker" | wc -l)
  [ "$late" -eq 0 ] || fail "$name: $late page(s) came out although the box said the sheet was not printed"
done

kill -0 "$program_pid" 2>/dev/null || fail "the program exited"
if [ $failures -gt 0 ]; then
  say "$failures check(s) failed; the logs are in $artifacts"
  exit 1
fi
