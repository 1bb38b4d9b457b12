# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# One run of a desktop test of the real program, from its call to its end. Its
# beginning: the call checked, the libraries every such test uses (x_server.sh,
# check_report.sh), and a directory of the run's own. Its end, on every way out: what
# the screen showed if the run failed, why the program ended if it ended by itself,
# everything started stopped, and the files of this run kept in place of those of the
# last. Source this file first, then:
#
#   program_run_arguments "PROGRAM bare|jwm" "$@"   # sets program
#   check_name=x_server
#   kept_files=(sheet-before.png sheet-after.png)
#   program_run_begin                               # sets run
#   x_server_start "$run" "$server_timeout" || die "no X server to run the program on"
#   display_ready=yes
#
# The files of the last run are kept in the working directory, artifacts. The test sets:
#   kept_files     the files of a run to keep, besides those this file writes
#   program_pid    the program's, once it runs
#   display_ready  non-empty once the X server answers: a failed run leaves a picture
#                  of the screen
# and may define stop_helpers, which stops what it started besides the program and the
# X server (both stopped here), and collect_files STATUS, which moves more of them into
# $run and can show a log when STATUS, the run's exit status, says it failed.

# shellcheck source=tests/lib/x_server.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
# shellcheck source=tests/lib/check_report.sh
. "$(dirname "${BASH_SOURCE[0]}")/check_report.sh"

artifacts=$PWD
run=
runtime_dir=
program=
program_pid=
display_ready=
# A test may name its files before it sources this file (through print_program.sh).
declare -p kept_files >/dev/null 2>&1 || kept_files=()

# program_run_arguments USAGE ARG...
#
# Checks the test's call against USAGE, the words of its usage line: PROGRAM, then one
# word for each further argument, a word with "|" in it naming the values that argument
# may take. A wrong call exits 2 with the usage line; a PROGRAM that does not exist or
# cannot be run exits 1, as a failure. Sets program.
program_run_arguments() {
  local usage=$1 words=() given=() i
  shift
  read -ra words <<<"$usage"
  given=("$@")
  local wrong=
  [ ${#given[@]} -eq ${#words[@]} ] || wrong=yes
  for i in "${!words[@]}"; do
    [ -n "${given[i]:-}" ] || wrong=yes
    if [[ ${words[i]} == *'|'* ]] && [[ "|${words[i]}|" != *"|${given[i]:-}|"* ]]; then
      wrong=yes
    fi
  done
  if [ -n "$wrong" ]; then
    echo "usage: $0 $usage" >&2
    exit 2
  fi
  program=$1
  if [ ! -x "$program" ]; then
    echo "FAIL: the program $program does not exist or cannot be run" >&2
    exit 1
  fi
}

# program_run_begin
#
# Sets the traps that end the run on every way out, and makes the run's own directory,
# run, in the working directory: a second run of the same test at the same moment (two
# ctest processes) has its own, and cannot replace a screenshot this one still reads.
# The toolkit's private runtime directory (XDG_RUNTIME_DIR), which it says it wants
# when it has none, and where a Wayland compositor puts its socket, is a directory of
# the run's own under /tmp, not under the working directory: a socket's path must fit
# in 108 bytes (sockaddr_un), which a deep build tree alone passes.
program_run_begin() {
  trap _program_run_end EXIT
  trap 'say "interrupted"; exit 130' INT
  trap 'say "terminated"; exit 143' TERM HUP
  run=$(mktemp -d "$artifacts/run.XXXXXX") || die "cannot make a directory in $artifacts"
  runtime_dir=$(mktemp -d /tmp/korvane-runtime.XXXXXX) || die "cannot make a runtime directory in /tmp"
  export XDG_RUNTIME_DIR=$runtime_dir
}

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
  if declare -F stop_helpers >/dev/null; then
    stop_helpers
  fi
  x_server_stop
  [ -n "$run" ] || exit "$status"
  [ -z "$runtime_dir" ] || rm -rf "$runtime_dir"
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
