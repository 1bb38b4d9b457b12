#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/print.sh [CLICKS]
#
# Runs print_probe (how long PRINT keeps the window's thread busy) under a private Xvfb,
# with the print system pointed at a server that does not exist, so that every PRINT
# comes back at once and no printer is ever reached. The first PRINT of a program also
# loads the printing module: the probe is started FIRST_RUNS times more (11 unless
# told) for the median of that one. The probe comes from the optimised
# build: `make bench-windows`, or `cmake --build build-bench --target print_probe`
# first. BENCH_DIR names another build directory.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BENCH_DIR:-$here/../build-bench}
probe=$build/bench/print_probe
if [[ ! -x $probe ]]; then
    echo "bench/print.sh: $probe is missing; run make bench-windows" >&2
    exit 1
fi

# shellcheck source=bench/private_xvfb.bash
source "$here/private_xvfb.bash"
trap private_xvfb_stop EXIT
private_xvfb_start

export CUPS_SERVER=$PRIVATE_XVFB_DIR/no-print-server.sock
"$probe" "$@"

first_runs=${FIRST_RUNS:-11}
row='window thread: first PRINT, module load included'
for ((i = 0; i < first_runs; ++i)); do
    "$probe" 1 | sed -n "s/^ *$row *//p"
done | sort -n | awk -v runs="$first_runs" -v row="$row" '
    { value[NR] = $1 }
    END {
        median = (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2
        printf "  %s, median of %d programs: %.2f ms (budget 100 ms: %s)\n", row, runs, median,
            median < 100 ? "met" : "NOT met"
    }'
