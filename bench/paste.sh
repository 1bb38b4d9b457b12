#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/paste.sh [PASTES]
#
# Runs paste_probe (a huge paste through the X clipboard, its time to screen and the
# memory it holds) under a private Xvfb: 1 MB and 10 MB into the club length of the 1
# iron and into GRIP WEIGHT IN GRAMS, each in a fresh process, PASTES pastes each (3
# unless told). The probe comes from the optimised build: `make bench-windows`, or
# `cmake --build build-bench --target paste_probe` first. BENCH_DIR names another build
# directory.
set -euo pipefail

pastes=${1:-3}
if [[ ! $pastes =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bench/paste.sh [PASTES]" >&2
    exit 2
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BENCH_DIR:-$here/../build-bench}
probe=$build/bench/paste_probe
if [[ ! -x $probe ]]; then
    echo "bench/paste.sh: $probe is missing; run make bench-windows" >&2
    exit 1
fi

# shellcheck source=bench/private_xvfb.bash
source "$here/private_xvfb.bash"
trap private_xvfb_stop EXIT
private_xvfb_start

for megabytes in 1 10; do
    for box in length grip; do
        "$probe" "$box" "$megabytes" "$pastes"
    done
done
