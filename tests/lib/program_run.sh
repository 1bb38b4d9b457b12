# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The end of one run of a desktop test, on every way out: what the screen showed if the
# run failed, why the program ended if it ended by itself, everything started stopped,
# and the files of this run kept in place of those of the last. Source this file after
# x_server.sh and check_report.sh, then:
#
#   program_run_end_on_exit
#
# The test sets these before anything can fail:
#   artifacts      where the files of the last run are kept
#   run            this run's own directory, once it is made
#   program        the program under test; program_pid once it runs
#   display_ready  non-empty once the X server answers
#   kept_files     the files of a run to keep, besides those this file writes
# and defines stop_helpers, which stops whatever else it started (the X server among
# them), and may define collect_files STATUS, which moves more of them into $run and can
# show a log when STATUS, the run's exit status, says it failed.

# Run by the EXIT trap, over the variables the test sets.
# shellcheck disable=SC2317,SC2154
_program_run_end() {
  local status=$? file
  # Once only, and to its end: a signal now (a second Ctrl-C, CTest giving up) would
  # otherwise leave the servers running.
  trap - EXIT
  trap '' INT TERM HUP
  # What the screen showed when something failed (a message box, say), before anything
  # is stopped.
  if [ "$status" -ne 0 ] && [ -n "$display_ready" ]; then
    timeout 10 import -window root "$run/screen-at-failure.png" 2>>"$run/import.log"
  fi
  if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid"
    say "the program had exited by itself, with status $?"
    show_log "$run/program.log" "its output"
  fi
  x_server_stop_process "$program_pid" "$(basename "$program")"
  stop_helpers
  [ -n "$run" ] || exit "$status"
  if declare -F collect_files >/dev/null; then
    collect_files "$status"
  fi
  # The artifacts of this run replace all those of the last one.
  for file in "${kept_files[@]}" screen-at-failure.png program.log xvfb.log import.log; do
    rm -f "${artifacts:?}/$file"
    [ -e "$run/$file" ] && mv -f "$run/$file" "$artifacts/"
  done
  rm -rf "$run"
  exit "$status"
}

program_run_end_on_exit() {
  trap _program_run_end EXIT
  trap 'say "interrupted"; exit 130' INT
  trap 'say "terminated"; exit 143' TERM HUP
}
