#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/startup.sh [RUNS]
#
# The program's start-up against its floor: startup_probe builds the real main window
# and exits after its first frame, floor_probe does the same with an empty window of
# the same size, menu bar and look. Each runs RUNS times (21 unless told), in turns
# A, B, A, B, ... so that a slow spell of a shared machine falls on both alike, under
# one private Xvfb. Prints the median wall time to exit, CPU time and peak resident
# memory of each, the fastest run's wall time, and program / floor.
#
# The probes come from the optimised build: `make bench-windows`, or
# `cmake --build build-bench --target startup_probe floor_probe run_measured` first.
# BENCH_DIR names another build directory.
set -euo pipefail

runs=${1:-21}
if [[ ! $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bench/startup.sh [RUNS]" >&2
    exit 2
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BENCH_DIR:-$here/../build-bench}
probes=$build/bench
for program in startup_probe floor_probe run_measured; do
    if [[ ! -x $probes/$program ]]; then
        echo "bench/startup.sh: $probes/$program is missing; run make bench-windows" >&2
        exit 1
    fi
done

# shellcheck source=bench/private_xvfb.bash
source "$here/private_xvfb.bash"
results=$(mktemp -d "${TMPDIR:-/tmp}/korvane-startup.XXXXXX")
cleanup()
{
    private_xvfb_stop
    rm -rf "$results"
}
trap cleanup EXIT
private_xvfb_start

# One run of a probe: its measurements go to $results/NAME, the window size it drew to
# $results/NAME.size.
run()
{
    local name=$1
    "$probes/run_measured" "$results/$name" "$probes/$name" >"$results/$name.size"
}

# Untimed: the first start of each loads the libraries and fonts from disk and builds
# the font cache; every later start, and every start on a user's machine but the first,
# finds them in memory.
run startup_probe
run floor_probe
rm -f "$results/startup_probe" "$results/floor_probe"

for ((i = 0; i < runs; ++i)); do
    run startup_probe
    run floor_probe
done

if ! cmp -s "$results/startup_probe.size" "$results/floor_probe.size"; then
    echo "bench/startup.sh: the windows differ in size: program $(cat "$results/startup_probe.size")," \
        "floor $(cat "$results/floor_probe.size")" >&2
    exit 1
fi
for name in startup_probe floor_probe; do
    if awk '$4 != 0 { bad = 1 } END { exit !bad }' "$results/$name"; then
        echo "bench/startup.sh: $name failed in some runs (exit status in column 4):" >&2
        cat "$results/$name" >&2
        exit 1
    fi
done

# The median of one column of a results file.
median()
{
    sort -n -k "$2,$2" "$1" | awk -v column="$2" '
        { value[NR] = $column }
        END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

# The smallest value of one column: on a shared machine every disturbance adds time, so
# the fastest run of each shows the difference with the least noise in it.
fastest()
{
    sort -n -k "$2,$2" "$1" | awk -v column="$2" 'NR == 1 { print $column }'
}

report()
{
    local label=$1 statistic=$2 column=$3 scale=$4 unit=$5
    local program floor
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
