#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/print.sh [CLICKS]
#
# Runs print_probe (how long PRINT keeps the window's thread busy) under a private Xvfb,
# with the print system pointed at a server that does not exist, so that every PRINT
# comes back at once and no printer is ever reached. The probe comes from the optimised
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

CUPS_SERVER=$PRIVATE_XVFB_DIR/no-print-server.sock "$probe" "$@"
