# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The jobs on the private print queue of print_queue.sh, which sources this file: waiting
# until the queue is idle, and finding the PDF a job gave. Every function returns
# non-zero with a message on stderr rather than exiting, as those of print_queue.sh do.

# print_queue_wait_idle TIMEOUT
#
# Waits up to TIMEOUT seconds until the server holds no unfinished job. Only meaningful
# once the job has been submitted: right after a program's PRINT command the queue may
# still be empty because the program has not sent anything yet (print_queue_wait_pdf
# covers that case). Returns 1 on timeout, with the printer's state, the jobs and the
# log's job lines on stderr, or when the server cannot be asked.
print_queue_wait_idle() {
  local timeout=${1:?print_queue_wait_idle: TIMEOUT missing}
  local deadline=$((SECONDS + timeout)) jobs
  while :; do
    if ! jobs=$(_print_queue_lpstat -o 2>&1); then
      _print_queue_say "cannot list the jobs: $jobs"
      _print_queue_show_log
      return 1
    fi
    [ -z "$jobs" ] && return 0
    if [ "$SECONDS" -ge "$deadline" ]; then
      _print_queue_say "jobs still pending after ${timeout}s"
      _print_queue_show_state
      return 1
    fi
    sleep 0.2
  done
}

# print_queue_newest_pdf SINCE_FILE
#
# Prints the path of the newest PDF that cups-pdf wrote after SINCE_FILE was last
# modified (touch it just before printing). Only complete once the queue is idle.
# Returns 1 with a message when there is none.
print_queue_newest_pdf() {
  local since=${1:?print_queue_newest_pdf: SINCE_FILE missing}
  if [ ! -e "$since" ]; then
    _print_queue_say "marker file $since does not exist"
    return 1
  fi
  local newest
  newest=$(find "$PRINT_QUEUE_PDF_DIR" -maxdepth 1 -type f -name '*.pdf' -newer "$since" \
    -printf '%T@ %p\n' 2>/dev/null | LC_ALL=C sort -n | tail -n 1 | cut -d' ' -f2-)
  if [ -z "$newest" ]; then
    _print_queue_say "no PDF in $PRINT_QUEUE_PDF_DIR newer than $since"
    return 1
  fi
  printf '%s\n' "$newest"
}

# print_queue_wait_pdf SINCE_FILE TIMEOUT
#
# For a job sent by a program at a moment the test does not know: waits up to TIMEOUT
# seconds until a PDF newer than SINCE_FILE exists and no job is pending (cups-pdf
# writes the file before its job ends, so both together mean it is complete), then
# prints its path as print_queue_newest_pdf does.
print_queue_wait_pdf() {
  local since=${1:?print_queue_wait_pdf: SINCE_FILE missing}
  local timeout=${2:?print_queue_wait_pdf: TIMEOUT missing}
  local deadline=$((SECONDS + timeout)) jobs
  while :; do
    if ! _print_queue_server_alive; then
      _print_queue_say "cupsd is not running"
      _print_queue_show_log
      return 1
    fi
    if jobs=$(_print_queue_lpstat -o 2>/dev/null) && [ -z "$jobs" ] &&
      print_queue_newest_pdf "$since" 2>/dev/null; then
      return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      _print_queue_say "no complete PDF in $PRINT_QUEUE_PDF_DIR after ${timeout}s"
      _print_queue_show_state
      return 1
    fi
    sleep 0.2
  done
}
