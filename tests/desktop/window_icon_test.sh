#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The icon a window manager or a window switcher shows for the program: the real program
# on an X server of its own (Xvfb), and its main window's _NET_WM_ICON once the window is
# mapped.
#
#   window_icon_test.sh PROGRAM
#
# The property must hold one or more complete icons (width, height, then width x height
# ARGB pixels each), and they must be the program's picture: its tile's colour, opaque
# (0, 128, 128), among their pixels. Run it in a directory of its own: the property and
# the logs of the last run are left there. Prints one line per failed check and exits 1
# when any failed; every wait has a limit, and everything started here is stopped on
# every way out.

set -uo pipefail

# shellcheck source=tests/lib/program_run.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/program_run.sh"
program_run_arguments PROGRAM "$@"
check_name=window_icon

require_tools Xvfb xauth mcookie xdotool xprop xwininfo timeout

x_server_plain_session

server_timeout=15
window_timeout=15
# Opaque (0, 128, 128) as an ARGB cardinal: 0xff008080.
tile_pixel=4278222976

# No picture of the screen at a failure (display_ready stays empty): what is checked is
# a property, not pixels.
kept_files=(window-icon.txt)
program_run_begin

x_server_start "$run" "$server_timeout" || die "no X server to run the program on"
"$program" >"$run/program.log" 2>&1 &
program_pid=$!
window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
  die "the program's window did not show"

# As plain numbers: xprop otherwise draws the icons as text pictures.
xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON >"$run/window-icon.txt" 2>&1 ||
  die "xprop cannot read the window's _NET_WM_ICON"
values=$(sed -n 's/^_NET_WM_ICON(CARDINAL) = //p' "$run/window-icon.txt")
# Walks the icons: prints the size of each ("16x16 32x32"), then "broken" when the
# numbers end inside one, "tile" when the tile's pixel is among them, or "other".
read -r -d '' walk_icons <<'AWK'
height_next { pixels = width * $1; height_next = 0
              if (pixels <= 0) { broken = 1; exit }
              sizes = sizes width "x" $1 " "; next }
pixels > 0  { if ($1 == tile) seen = 1; pixels--; next }
            { width = $1; height_next = 1 }
END         { print sizes
              print (broken || pixels > 0 || height_next) ? "broken" : seen ? "tile" : "other" }
AWK
{ read -r sizes; read -r verdict; } < <(tr -d ' ' <<<"$values" | tr ',' '\n' |
  awk -v tile="$tile_pixel" "$walk_icons")
if [ -z "$values" ]; then
  fail "the main window has no _NET_WM_ICON: $(head -c 200 "$run/window-icon.txt")"
elif [ "$verdict" = broken ]; then
  fail "the main window's _NET_WM_ICON is not a list of whole icons (${sizes:-none whole})"
elif [ "$verdict" != tile ]; then
  fail "the main window's icons ($sizes) are not the program's: none has the tile's colour"
else
  say "the main window carries icons of ${sizes% } pixels, in the program's picture"
fi

kill -0 "$program_pid" 2>/dev/null || fail "the program exited during the test"
[ "$failures" -eq 0 ] || exit 1
