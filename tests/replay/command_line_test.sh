#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# sheet_replay as a command-line program, one row per way it can be run: what it prints,
# what it says on standard error and the exit status, whatever it is given as its file,
# its standard input or its standard output. Nothing may end in an abort (134) or a
# crash: a row passes only with exactly its status.
#
#   command_line_test.sh REPLAY SCENARIO_DIR MEMORY_KB [RUNNER]
#
# MEMORY_KB caps each run's virtual memory (ulimit -v), so that a reader without bounds
# on /dev/zero fails here quickly rather than filling the machine; "unlimited" where the
# sanitizers need their huge shadow mappings, and under Node and Wine. RUNNER is what runs the
# replayer: "native" (the default), "node", the web edition's build, or "wine", the Windows
# build's; the rows that Node, or Windows and Wine, decide before the program can are
# reported as skipped, each with the reason.

# Each row's command is expanded by the bash that row() starts, not here.
# shellcheck disable=SC2016

set -uo pipefail

export REPLAY=${1:?usage: $0 REPLAY SCENARIO_DIR MEMORY_KB}
export HERE=${2:?usage: $0 REPLAY SCENARIO_DIR MEMORY_KB}
memory_kb=${3:?usage: $0 REPLAY SCENARIO_DIR MEMORY_KB}
runner=${4:-native}

# Rows whose outcome is not the program's to decide under this runner, with the reason.
declare -A cannot_run=()
if [ "$runner" = node ]; then
  # Node opens /dev/null on a standard descriptor that it finds closed, before the program
  # starts: the program reads an empty file, or writes into nothing, and succeeds.
  cannot_run[closed_standard_input]="Node gives a closed standard input /dev/null"
  cannot_run[closed_standard_output]="Node gives a closed standard output /dev/null"
elif [ "$runner" = wine ]; then
  # What Windows and Wine make of these before the program sees a byte.
  cannot_run[file_name_with_a_line_feed]="Windows allows no line feed in a file name"
  cannot_run[directory_as_file]="Windows opens no directory as a file (Permission denied)"
  cannot_run[directory_as_standard_input]="Wine hands a directory on standard input over as a handle that fails every read (Invalid argument)"
  cannot_run[closed_standard_input]="Wine hands a closed standard input over as a handle that fails every read (Invalid argument)"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sheet_replay_test.XXXXXX") || exit 1
export WORK
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/directory"
printf 'dump\r\nset Text1[0] "40"\r\n' >"$WORK/crlf.txt"
printf '\xef\xbb\xbfdump\n' >"$WORK/byte_order_mark.txt"
# A Ctrl-Z byte is a byte like any other, not the end of the file (as a C runtime that
# reads in text mode would take it): the line it is on is malformed.
printf 'dump\n\x1a\ndump\n' >"$WORK/ctrl_z.txt"
export TWO_LINES="$WORK/two"$'\n'"lines.txt"
printf 'dump x\n' >"$TWO_LINES"
# Far more output than a pipe holds, so that the reader can go away while it is written.
for _ in $(seq 1000); do echo dump; done >"$WORK/many_dumps.txt"
: >"$WORK/empty.expected"

failures=0

# row NAME STATUS ERRORS OUTPUT COMMAND
#   ERRORS   an extended regular expression that standard error must match
#   OUTPUT   a file standard output must equal byte for byte, or "any"
#   COMMAND  run by bash, with $REPLAY the program, $HERE the scenario directory and
#            $WORK a scratch directory
row() {
  local name=$1 status=$2 errors=$3 output=$4 command=$5 got
  if [ -n "${cannot_run[$name]:-}" ]; then
    echo "skip  $name: ${cannot_run[$name]}"
    return
  fi
  timeout 60 bash -c "ulimit -v $memory_kb; $command" >"$WORK/out" 2>"$WORK/err"
  got=$?
  local problems=()
  [ "$got" -eq "$status" ] || problems+=("exit status $got, expected $status")
  [[ $(cat "$WORK/err") =~ $errors ]] || problems+=("standard error does not match '$errors'")
  if [ "$output" != any ] && ! cmp -s "$WORK/out" "$output"; then
    problems+=("standard output differs from $(basename "$output")")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok    $name"
    return
  fi
  failures=$((failures + 1))
  echo "FAIL  $name: ${problems[*]}"
  sed 's/^/      stderr: /' "$WORK/err" | head -n 5
}

empty=$WORK/empty.expected

# Compared byte for byte, the dump also shows that every line ends in a line feed alone,
# never in a carriage return and a line feed, on every platform.
row dump_format 0 '^$' "$HERE/dump_default.expected" \
  '"$REPLAY" "$HERE/dump_default.txt"'
row dash_reads_standard_input 0 '^$' "$HERE/dump_default.expected" \
  '"$REPLAY" - <"$HERE/dump_default.txt"'
row failed_expectation_exits_1 1 \
  '^sheet_replay: .*/failed_expectation\.txt: line 4: expected Text1\[1\] "39", found "39\.5"$' \
  any '"$REPLAY" "$HERE/failed_expectation.txt"'
row malformed_exits_2_and_prints_nothing 2 \
  '^sheet_replay: .*/malformed\.txt: line 5: expected a text in double quotes$' "$empty" \
  '"$REPLAY" "$HERE/malformed.txt"'
row malformed_standard_input 2 \
  '^sheet_replay: standard input: line 5: expected a text in double quotes$' "$empty" \
  '"$REPLAY" <"$HERE/malformed.txt"'
row file_name_with_a_line_feed 2 \
  "^sheet_replay: .*/two\\\\nlines\\.txt: line 1: unexpected ' x' after the last field\$" \
  "$empty" '"$REPLAY" "$TWO_LINES"'
row two_files 2 '^usage: sheet_replay \[FILE\]$' "$empty" \
  '"$REPLAY" "$HERE/dump_default.txt" "$HERE/dump_default.txt"'
row missing_file 2 '^sheet_replay: cannot open .*/no_such_file\.txt: No such file or directory$' \
  "$empty" '"$REPLAY" "$HERE/no_such_file.txt"'
row directory_as_file 2 '^sheet_replay: cannot read .*/directory: Is a directory$' "$empty" \
  '"$REPLAY" "$WORK/directory"'
row directory_as_standard_input 2 '^sheet_replay: cannot read standard input: Is a directory$' \
  "$empty" '"$REPLAY" <"$WORK/directory"'
row closed_standard_input 2 \
  '^sheet_replay: cannot read standard input: Bad file descriptor$' "$empty" '"$REPLAY" <&-'
row output_to_a_full_disk 2 \
  '^sheet_replay: cannot write standard output: No space left on device$' any \
  '"$REPLAY" "$HERE/dump_default.txt" >/dev/full'
row closed_standard_output 2 \
  '^sheet_replay: cannot write standard output: Bad file descriptor$' any \
  '"$REPLAY" "$HERE/dump_default.txt" >&-'
row endless_line_from_dev_zero 2 \
  '^sheet_replay: cannot read /dev/zero: line 1 is longer than 1048576 bytes$' "$empty" \
  '"$REPLAY" /dev/zero'
row endless_stream_of_lines 2 \
  '^sheet_replay: cannot read standard input: the file is longer than 16777216 bytes$' \
  "$empty" 'yes dump | "$REPLAY"; exit "${PIPESTATUS[1]}"'
row crlf_line_ends 2 '^sheet_replay: .*/crlf\.txt: line 1: ends in a carriage return[^
]*
sheet_replay: .*/crlf\.txt: line 2: ends in a carriage return[^
]*$' "$empty" '"$REPLAY" "$WORK/crlf.txt"'
row crlf_line_ends_on_standard_input 2 '^sheet_replay: standard input: line 1: ends in a carriage return[^
]*
sheet_replay: standard input: line 2: ends in a carriage return[^
]*$' "$empty" '"$REPLAY" <"$WORK/crlf.txt"'
row ctrl_z_byte_is_not_the_end 2 \
  "^sheet_replay: .*/ctrl_z\\.txt: line 2: unknown command '\\\\x1a'; expected [^
]*\$" "$empty" '"$REPLAY" "$WORK/ctrl_z.txt"'
row ctrl_z_byte_on_standard_input 2 \
  "^sheet_replay: standard input: line 2: unknown command '\\\\x1a'; expected [^
]*\$" "$empty" '"$REPLAY" <"$WORK/ctrl_z.txt"'
row byte_order_mark 2 '^sheet_replay: .*/byte_order_mark\.txt: line 1: starts with a UTF-8 byte order mark' \
  "$empty" '"$REPLAY" "$WORK/byte_order_mark.txt"'
# SIGPIPE back at its default, as a shell gives it, whatever started this test.
row reader_goes_away 2 '^sheet_replay: cannot write standard output: Broken pipe$' any \
  'env --default-signal=PIPE "$REPLAY" "$WORK/many_dumps.txt" | head -c1 >/dev/null
   exit "${PIPESTATUS[0]}"'

if [ "$failures" -ne 0 ]; then
  echo "$failures row(s) failed"
  exit 1
fi
