#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/wine_startup.sh [RUNS]
#
# korvane.exe's start-up under Wine against a bare window of the toolkit built the same
# way (bench/wine/bare_window.cpp), on an X server of its own: the program as the zip
# holds it, unpacked into a fresh folder, with bare_window.exe set beside it so that both
# load the very same DLLs. Each is started RUNS times (11 unless told), in turns, after
# one untimed start of each; a run is timed from the start of Wine's loader until the
# window named KORVANE is mapped, and the program's peak resident memory is read once its
# window has been up for a second. Prints the median of each and their ratio. `make
# bench-wine` builds both and runs this; WINDOWS_DIR names another build directory.
#
# Whole-process figures: the time includes Wine's own start of a process (the prefix's
# server is kept running, as on a desktop where Wine already runs), and the memory is the
# program's process alone, not Wine's server and services. Without a window manager, a
# window is mapped the moment it asks.
set -euo pipefail

runs=${1:-11}
if [ $# -gt 1 ] || [[ ! $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/wine_startup.sh [RUNS]" >&2
  exit 2
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${WINDOWS_DIR:-$root/build-windows}
zip=$(find "$build" -maxdepth 1 -name 'korvane-*-windows-x86_64.zip' | head -n 1)
bare=$build/bin/bare_window.exe
if [ -z "$zip" ] || [ ! -f "$bare" ]; then
  echo "bench/wine_startup.sh: the zip or bare_window.exe is missing in $build; run make bench-wine" >&2
  exit 1
fi

say() {
  echo "bench/wine_startup.sh: $*" >&2
}

# shellcheck source=tests/lib/x_server.sh
. "$root/tests/lib/x_server.sh"
# shellcheck source=tests/lib/wine_session.sh
. "$root/tests/lib/wine_session.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-wine-bench.XXXXXX")
cleanup() {
  wine_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/release"
(cd "$work/release" && cmake -E tar xf "$zip")
folder=$(find "$work/release" -mindepth 1 -maxdepth 1 -type d | head -n 1)
cp "$bare" "$folder/"

wine_session_start "$work" >"$work/session.log" 2>&1 || {
  cat "$work/session.log" >&2
  exit 1
}
# The prefix's server stays up between the runs, as it does on a desktop where Wine runs.
"$WINESERVER" -p

# run_once PROGRAM: one start of PROGRAM (a file of the unpacked folder), until its
# window is mapped; prints the milliseconds and the peak resident memory in KiB.
run_once() {
  local started mapped window='' pid peak deadline=$((SECONDS + 120))
  started=$(date +%s%N)
  "$WINE64" "$folder/$1" >>"$work/programs.log" 2>&1 &
  pid=$!
  while [ -z "$window" ]; do
    if [ $SECONDS -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
      say "$1 showed no window"
      return 1
    fi
    window=$(xdotool search --onlyvisible --name '^KORVANE$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || sleep 0.01
  done
  mapped=$(date +%s%N)
  sleep 1
  peak=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status")
  wine_session_close "$window" "$pid" 60 >/dev/null || return 1
  echo "$(((mapped - started) / 1000000)) $peak"
}

median() {
  sort -n -k "$2,$2" "$1" | awk -v column="$2" '
    { value[NR] = $column }
    END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

# Untimed: the first start of each reads the DLLs and fonts from disk.
run_once korvane.exe >/dev/null
run_once bare_window.exe >/dev/null
for ((i = 0; i < runs; ++i)); do
  run_once korvane.exe >>"$work/korvane"
  run_once bare_window.exe >>"$work/bare"
done

echo "Start-up under Wine to the window mapped, $runs runs each (medians)"
printf '  %-28s %10s %10s %8s\n' "" korvane.exe bare ratio
awk -v p="$(median "$work/korvane" 1)" -v f="$(median "$work/bare" 1)" \
  'BEGIN { printf "  %-28s %10.0f %10.0f %8.2f\n", "wall to mapped (ms)", p, f, p / f }'
awk -v p="$(median "$work/korvane" 2)" -v f="$(median "$work/bare" 2)" \
  'BEGIN { printf "  %-28s %10.1f %10.1f %8.2f\n", "peak RSS (MiB)", p / 1024, f / 1024, p / f }'
