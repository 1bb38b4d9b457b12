#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A cross build's replayer, run under its emulator, gives what the native one gives: the
# web edition's under Node, the Windows build's under Wine. Every scenario file (*.txt)
# of the directories is run through both, and standard output, standard error and the
# exit status must be the same byte for byte; so must the dump of a default sheet read
# from standard input. Each file that differs is named with how it differs; the count of
# runs compared ends the report.
#
#   same_as_native_test.sh NATIVE_REPLAY REPLAY RUNNER DIRECTORY...
#
# REPLAY starts the cross build's replayer under its emulator (a launcher script of the
# build); RUNNER names the emulator in the report ("node", "wine").

set -uo pipefail

usage="usage: $0 NATIVE_REPLAY REPLAY RUNNER DIRECTORY..."
native=${1:?$usage}
emulated=${2:?$usage}
runner=${3:?$usage}
shift 3
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
[ -x "$native" ] || { echo "the native replayer $native is not there; build it first" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/same_as_native.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT

compared=0
differing=0

# run SIDE INPUT COMMAND...: one replayer's output, messages and status, in $WORK.
# The time limit only catches a hang.
run() {
  local side=$1 input=$2
  shift 2
  timeout 120 "$@" <"$input" >"$WORK/$side.out" 2>"$WORK/$side.err"
  echo $? >"$WORK/$side.status"
}

# compare NAME INPUT ARGUMENTS...: the same arguments and standard input to both.
compare() {
  local name=$1 input=$2
  shift 2
  run native "$input" "$native" "$@"
  run "$runner" "$input" "$emulated" "$@"
  compared=$((compared + 1))
  local problems=() stream first
  local -A label=([out]="standard output" [err]="standard error")
  for stream in out err; do
    if ! cmp -s "$WORK/native.$stream" "$WORK/$runner.$stream"; then
      # cmp names the first byte that differs, or the run whose output ends first.
      first=$(cmp "$WORK/native.$stream" "$WORK/$runner.$stream" 2>&1 | head -n 1)
      problems+=("${label[$stream]}: ${first//$WORK\//}")
    fi
  done
  if ! cmp -s "$WORK/native.status" "$WORK/$runner.status"; then
    problems+=("exit status $(cat "$WORK/native.status") native, $(cat "$WORK/$runner.status") $runner")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "same     $name"
    return
  fi
  differing=$((differing + 1))
  echo "DIFFERS  $name"
  printf '         %s\n' "${problems[@]}"
}

files=()
for directory in "$@"; do
  files+=("$directory"/*.txt)
done
for file in "${files[@]}"; do
  [ -f "$file" ] || { echo "no scenario file in $(dirname "$file")"; exit 1; }
  compare "$file" /dev/null "$file"
done
printf 'dump\n' >"$WORK/dump.txt"
compare "dump of a default sheet from standard input" "$WORK/dump.txt"

echo "$((compared - differing)) of $compared runs byte-identical"
[ "$differing" -eq 0 ]
