#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a desktop test of the Windows build in a Wine prefix of its own: a copy of the
# build tree's prefix, made once by the wine fixture (cmake/windows/wine.cmake).
#
#   private_prefix.sh RUN_UNDER_WINE BUILD_PREFIX COMMAND...
#
# Why a copy: Wine keeps one server per prefix, and with it one desktop, whose windows
# go to the X display of the first program that opened one. The window tests of the
# build run without a display, and each desktop test brings an X server of its own;
# sharing a prefix, the program would draw on the display of whichever came first.
# COMMAND runs with KORVANE_WINE_PREFIX naming the copy, which RUN_UNDER_WINE then
# uses; afterwards the copy's Wine server is stopped and the copy removed, on every way
# out. The exit status is COMMAND's.

set -uo pipefail

run_under_wine=${1:?usage: $0 RUN_UNDER_WINE BUILD_PREFIX COMMAND...}
build_prefix=${2:?usage: $0 RUN_UNDER_WINE BUILD_PREFIX COMMAND...}
shift 2
[ $# -gt 0 ] || { echo "usage: $0 RUN_UNDER_WINE BUILD_PREFIX COMMAND..." >&2; exit 2; }
[ -f "$build_prefix/system.reg" ] || {
  echo "FAIL: there is no Wine prefix in $build_prefix (the test wine.make_prefix makes it)" >&2
  exit 1
}

copy=$(mktemp -d "${TMPDIR:-/tmp}/korvane-wine-prefix.XXXXXX") || exit 1
export KORVANE_WINE_PREFIX=$copy/prefix
end() {
  # Everything the test left running in the copy, then the copy.
  timeout 30 "$run_under_wine" --stop 2>/dev/null
  rm -rf "$copy"
}
trap end EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

cp -a "$build_prefix" "$KORVANE_WINE_PREFIX" || exit 1
"$@"
