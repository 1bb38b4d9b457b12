#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/keystroke.sh [KEYSTROKES]
#
# Runs keystroke_probe (keystroke to screen in the real main window) under a private
# Xvfb. The probe comes from the optimised build: `make bench-windows`, or
# `cmake --build build-bench --target keystroke_probe` first. BENCH_DIR names another
# build directory.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BENCH_DIR:-$here/../build-bench}
probe=$build/bench/keystroke_probe
if [[ ! -x $probe ]]; then
    echo "bench/keystroke.sh: $probe is missing; run make bench-windows" >&2
    exit 1
fi

# shellcheck source=bench/private_xvfb.bash
source "$here/private_xvfb.bash"
trap private_xvfb_stop EXIT
private_xvfb_start

"$probe" "$@"
