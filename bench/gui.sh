#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/gui.sh SECTION [COUNT]
#
# Runs one section of the window benchmarks on an X server of its own (Xvfb):
#
#   startup [RUNS]         the program's start-up against its floor (21 runs of each)
#   keystroke [KEYSTROKES] a keystroke to the screen in the real main window
#   print [CLICKS]         how long PRINT keeps the window's thread busy
#   paste [PASTES]         pastes of 1 MB and 10 MB through the X clipboard (3 of each)
#
# `make bench-gui` runs all four. The probes come from the optimised build: `make
# bench-gui`, or `cmake --build build-bench --target PROBE...` first. BENCH_DIR
# names another build directory.
#
# The server runs no window manager, so a window is mapped the moment it asks and the
# figures hold no manager's delay. Each section has a server of its own, started afresh.
set -euo pipefail

# What differs between the sections: the probes each runs, and the name of its count.
declare -A section_probes=(
  [startup]="startup_probe floor_probe run_measured"
  [keystroke]=keystroke_probe
  [print]=print_probe
  [paste]=paste_probe
)
declare -A section_count=([startup]=RUNS [keystroke]=KEYSTROKES [print]=CLICKS [paste]=PASTES)

usage() {
  echo "usage: bench/gui.sh startup|keystroke|print|paste [COUNT]" >&2
  exit 2
}

section=${1:-}
if [ -z "$section" ] || [ -z "${section_probes[$section]:-}" ]; then
  usage
fi
count=${2:-}
if [ $# -gt 2 ] || { [ -n "$count" ] && [[ ! $count =~ ^[1-9][0-9]*$ ]]; }; then
  echo "usage: bench/gui.sh $section [${section_count[$section]}]" >&2
  exit 2
fi

say() {
  echo "bench/gui.sh $section: $*" >&2
}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BENCH_DIR:-$here/../build-bench}
probes=$build/bench
for probe in ${section_probes[$section]}; do
  if [ ! -x "$probes/$probe" ]; then
    say "$probes/$probe is missing; run make bench-gui"
    exit 1
  fi
done

# shellcheck source=tests/lib/x_server.sh
. "$here/../tests/lib/x_server.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-bench.XXXXXX")
cleanup() {
  x_server_stop
  rm -rf "$work"
}
trap cleanup EXIT
# At Xvfb's own default of 100 dpi, at which every figure of these benchmarks has been
# taken: the same window size keeps them comparable from run to run.
x_server_start "$work" 30 100 2>"$work/x_server.log" || {
  cat "$work/x_server.log" >&2
  exit 1
}

# The toolkit wants a runtime directory and warns on every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
fi
# The probes measure the X11 platform; a Wayland session around must not be chosen.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# With no session bus named, the D-Bus library tries to start one through dbus-launch at
# every start of the toolkit, a fork that no desktop session pays for and that weighs on
# every run alike. A bus that is not there fails at once.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus

# The median of one column of a results file.
median() {
  sort -n -k "$2,$2" "$1" | awk -v column="$2" '
    { value[NR] = $column }
    END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

# The smallest value of one column: on a shared machine every disturbance adds time, so
# the fastest run of each shows the difference with the least noise in it.
fastest() {
  sort -n -k "$2,$2" "$1" | awk -v column="$2" 'NR == 1 { print $column }'
}

# startup_probe builds the real main window and exits after its first frame, floor_probe
# does the same with an empty window of the same size, menu bar and look. Each runs RUNS
# times, in turns A, B, A, B, ... so that a slow spell of a shared machine falls on both
# alike. Prints the median wall time to exit, CPU time and peak resident memory of each,
# the fastest run's wall time, and program / floor.
run_startup() {
  local runs=${1:-21} results=$work/results name i
  mkdir "$results"
  # One run of a probe: its measurements go to $results/NAME, the window size it drew
  # to $results/NAME.size.
  run() {
    "$probes/run_measured" "$results/$1" "$probes/$1" >"$results/$1.size"
  }
  # Untimed: the first start of each loads the libraries and fonts from disk and builds
  # the font cache; every later start, and every start on a user's machine but the
  # first, finds them in memory.
  run startup_probe
  run floor_probe
  rm -f "$results/startup_probe" "$results/floor_probe"
  for ((i = 0; i < runs; ++i)); do
    run startup_probe
    run floor_probe
  done

  if ! cmp -s "$results/startup_probe.size" "$results/floor_probe.size"; then
    say "the windows differ in size: program $(cat "$results/startup_probe.size")," \
      "floor $(cat "$results/floor_probe.size")"
    exit 1
  fi
  for name in startup_probe floor_probe; do
    if awk '$4 != 0 { bad = 1 } END { exit !bad }' "$results/$name"; then
      say "$name failed in some runs (exit status in column 4):"
      cat "$results/$name" >&2
      exit 1
    fi
  done

  report() {
    local label=$1 statistic=$2 column=$3 scale=$4 unit=$5 program floor
    program=$("$statistic" "$results/startup_probe" "$column")
    floor=$("$statistic" "$results/floor_probe" "$column")
    awk -v label="$label" -v unit="$unit" -v scale="$scale" -v p="$program" -v f="$floor" \
      'BEGIN { printf "  %-24s %10.1f %10.1f %8.2f\n", "  " label " (" unit ")", p / scale, f / scale, p / f }'
  }
  echo "Start-up to first frame, window $(cat "$results/startup_probe.size"), $runs runs each"
  printf '  %-24s %10s %10s %8s\n' median program floor ratio
  report "wall to exit" median 1 1000 ms
  report "CPU" median 2 1000 ms
  report "peak RSS" median 3 1024 MiB
  printf '  %-24s\n' fastest
  report "wall to exit" fastest 1 1000 ms
}

run_keystroke() {
  "$probes/keystroke_probe" "$@"
}

# The print system is pointed at a server that does not exist, so that every PRINT comes
# back at once and no printer is ever reached. The first PRINT of a program also loads
# the printing module: the probe is started FIRST_RUNS times more (11 unless told) for
# the median of that one.
run_print() {
  export CUPS_SERVER=$work/no-print-server.sock
  "$probes/print_probe" "$@"
  local first_runs=${FIRST_RUNS:-11} i
  local row='window thread: first PRINT, module load included'
  for ((i = 0; i < first_runs; ++i)); do
    "$probes/print_probe" 1 | sed -n "s/^ *$row *//p"
  done >"$work/first-print.txt"
  printf '  %s, median of %d programs: %s ms (budget 100 ms)\n' "$row" "$first_runs" \
    "$(median "$work/first-print.txt" 1)"
}

# 1 MB and 10 MB into the club length of the 1 iron and into GRIP WEIGHT IN GRAMS, each
# in a fresh process.
run_paste() {
  local megabytes box
  for megabytes in 1 10; do
    for box in length grip; do
      "$probes/paste_probe" "$box" "$megabytes" "$@"
    done
  done
}

"run_$section" ${count:+"$count"}
