#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The program's PRINT command, clicked in the real program on an X server of its own,
# printing on a real print queue of its own: a private CUPS server whose default printer
# writes PDFs (print_queue.sh). What comes out must be one job of one page holding the
# picture of the window, scaled to the page, and the program must not have shown its
# "not printed" message box.
#
#   print_command_test.sh PROGRAM
#
# Run it in a directory of its own that user lp can enter (the print filters run as lp
# and read from below it). The printed PDF, the page rendered as PNG, the window as it
# was on the screen, and the logs of the last run are left there. Prints one line per
# failed check and exits 1 when any failed; stops at once, also with 1, when something
# it needs is missing or does not start. Exits 77, which CTest counts as a skip, when
# not run as root: the private print server cannot run otherwise.
#
# Everything started here is stopped on every way out, and every wait has a limit.

set -uo pipefail

program=${1:-}
if [ -z "$program" ]; then
  echo "usage: $0 PROGRAM" >&2
  exit 2
fi
if [ ! -x "$program" ]; then
  echo "FAIL: the program $program does not exist or cannot be run" >&2
  exit 1
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=x_server.sh
. "$here/x_server.sh"
# shellcheck source=print_queue.sh
. "$here/print_queue.sh"

# Checked here, before anything is made in the working directory, which a user other
# than root may not be able to write to; print_queue_start says the same.
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the private print server needs root (cupsd and the cups-pdf backend only run as root)" >&2
  exit "$PRINT_QUEUE_SKIP"
fi

missing=()
for tool in Xvfb xauth mcookie xdotool xprop xwininfo import convert timeout pdfinfo pdftoppm; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: missing ${missing[*]}; scripts/install-deps installs them" >&2
  exit 1
fi

# Untranslated messages from the tools, and nothing of the developer's session reaching
# the program: no other platform plugin, no scaling, no forced font DPI or style.
export LC_ALL=C
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
  QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE

# Seconds allowed for each thing waited for. The window takes well under a second, the
# printed PDF one or two (Ghostscript makes it); the margin is for a loaded machine. How
# long anything took is never checked.
server_timeout=15
window_timeout=15
paint_timeout=10
print_timeout=60

artifacts=$PWD
run=
program_pid=
display_ready=
check_name=print_command
# shellcheck source=tests/desktop/check_report.sh
. "$here/check_report.sh"

# shellcheck source=tests/desktop/program_run.sh
. "$here/program_run.sh"
kept_files=(window-before-print.png printed.pdf printed.png cups-error_log)
# shellcheck disable=SC2317  # run by the EXIT trap
stop_helpers() {
  x_server_stop
  print_queue_stop
}
# shellcheck disable=SC2317  # run by the EXIT trap
collect_files() {
  # The scheduler's log tells why a job gave no PDF.
  [ -e "$run/print_queue/log/error_log" ] && mv -f "$run/print_queue/log/error_log" "$run/cups-error_log"
}
program_run_end_on_exit

# What one run writes while it runs, so that a second run at the same moment has its
# own. mktemp makes it 0700; the print filters, running as lp, must get in.
run=$(mktemp -d "$artifacts/run.XXXXXX") || die "cannot make a directory in $artifacts"
chmod 755 "$run" || die "cannot open $run to user lp"
export XDG_RUNTIME_DIR=$run/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR" || die "cannot make $XDG_RUNTIME_DIR"

# First the printer, so that the program, started afterwards, finds it: this exports
# CUPS_SERVER and the rest of the client environment that keeps the program away from
# any other print server and printer.
print_queue_start "$run" || die "the private print queue did not start"
x_server_start "$run" "$server_timeout" || die "no X server to run the program on"
display_ready=yes

# --- the program's window ----------------------------------------------------------------

# The main window at 96 dpi as windows/form_layout.cpp lays it out: a client area of
# 631 x 366 px below the menu bar, with the set-start button (blue) at 264,328 in it,
# 169 x 25 px. Boxes are written WIDTHxHEIGHT+LEFT+TOP.
client_width=631
client_height=366
command1=169x25+264+328
background=0,128,128
command1_fill=0,0,255
# Bare window background, away from every box, in the client area.
background_point=200,10

# How near a printed colour must be to the window's: Ghostscript stores the picture
# compressed, which moves colours by a few units. This is ImageMagick's fuzz, the
# root mean square of the channels' differences: 2 % is 5 units of 255.
colour_fuzz=2%

"$program" >"$run/program.log" 2>&1 &
program_pid=$!
window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
  die "the program's window did not show as it should"
x_server_window_geometry "$window" || die "cannot tell where the window is"
menu_height=$((window_height - client_height))
if [ "$window_width" -ne "$client_width" ] || [ "$menu_height" -le 0 ] || [ "$menu_height" -gt 40 ]; then
  die "the window is ${window_width}x${window_height}; expected ${client_width} wide, with a client area of ${client_width}x${client_height} below a menu bar"
fi
say "window ${window_width}x${window_height} at $window_x,$window_y, menu bar ${menu_height} px high"

# The colour of a pixel of an image, as "R,G,B".
colour_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# Takes pictures of the window until it has painted its background: it is shown before
# the program has drawn into it, and a click that early could be lost. The last one is
# kept, to hold against the printed page.
shot=$run/window-before-print.png
seen=
deadline=$((SECONDS + paint_timeout))
while :; do
  import -window "$window" "$shot" 2>>"$run/import.log" || die "import could not take a picture of the window"
  seen=$(colour_at "$shot" "${background_point%,*}" $((menu_height + ${background_point#*,})))
  [ "$seen" = "$background" ] && break
  [ $SECONDS -lt $deadline ] ||
    die "the window did not paint its background ($background) at client $background_point within ${paint_timeout}s; last seen ($seen)"
  sleep 0.2
done

# --- PRINT ---------------------------------------------------------------------------------

# The visible windows titled KORVANE: the main window, and the message box that says
# the sheet was not printed.
korvane_windows() {
  xdotool search --onlyvisible --name '^KORVANE$' 2>/dev/null
}

# Every visible window with a title, for a failure that shows something unexpected (the
# about window, when the click hit ABOUT).
show_windows() {
  local id
  say "windows shown:"
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "    $id $(xdotool getwindowname "$id" 2>/dev/null)" >&2
  done
}

# The menu bar has no submenus: PRINT is its first item, at its left end, and a click on
# it prints at once. 12 px in from the left and halfway down the bar is on its caption;
# what comes out below shows whether the click hit it.
marker=$run/before-print
touch "$marker"
click_x=$((window_x + 12))
click_y=$((window_y + menu_height / 2))
xdotool mousemove --sync "$click_x" "$click_y" click 1 ||
  die "xdotool could not click at $click_x,$click_y"

# Waits for the printed PDF, giving up at once when the program shows its message box or
# exits instead.
pdf=
deadline=$((SECONDS + print_timeout))
while :; do
  pdf=$(print_queue_wait_pdf "$marker" 1 2>/dev/null) && break
  if [ "$(korvane_windows | wc -l)" -gt 1 ]; then
    show_windows
    die "the program showed a second window titled KORVANE, its message box, instead of printing (see screen-at-failure.png)"
  fi
  kill -0 "$program_pid" 2>/dev/null || die "the program exited after PRINT was clicked"
  if [ $SECONDS -ge "$deadline" ]; then
    # Once more, for what the queue and its log say.
    pdf=$(print_queue_wait_pdf "$marker" 1) && break
    show_windows
    die "no PDF was printed within ${print_timeout}s of clicking PRINT at $click_x,$click_y"
  fi
done
say "printed ${pdf##*/}"
cp "$pdf" "$run/printed.pdf" || die "cannot copy $pdf"
pdf=$run/printed.pdf

# --- what came out -------------------------------------------------------------------------

# Printed and quiet about it: the program printed without showing its message box (the
# box appears as the job is sent, long before the PDF is written), and it is still
# running. One click is one job of one page, which the program names KORVANE for the
# print queue (cups-pdf makes that the PDF's title).
windows_shown=$(korvane_windows | wc -l)
if [ "$windows_shown" -ne 1 ]; then
  show_windows
  fail "after printing, $windows_shown windows titled KORVANE are shown: the program said the sheet was not printed although it was"
fi
kill -0 "$program_pid" 2>/dev/null || fail "the program exited after printing"
jobs=$(find "$PRINT_QUEUE_PDF_DIR" -maxdepth 1 -type f -name '*.pdf' -newer "$marker" | wc -l)
info=$(pdfinfo "$pdf" 2>&1) || die "pdfinfo cannot read $pdf: $info"
pages=$(sed -n 's/^Pages:[[:space:]]*//p' <<<"$info")
title=$(sed -n 's/^Title:[[:space:]]*//p' <<<"$info")
page_size=$(sed -n 's/^Page size:[[:space:]]*//p' <<<"$info")
if [ "$jobs" -ne 1 ] || [ "$pages" != 1 ] || [[ $title != *KORVANE* ]]; then
  fail "one click on PRINT gave $jobs PDF(s); the last has ${pages:-no} page(s) and title '${title}'; expected 1 PDF of 1 page titled KORVANE"
fi

# The page at 40 dpi: enough to see the window's colours and where they are, and quick.
pdftoppm -r 40 -png -singlefile "$pdf" "$run/printed" 2>>"$run/import.log" ||
  die "pdftoppm could not render $pdf"
page=$run/printed.png
read -r page_width page_height < <(convert "$page" -format '%w %h\n' info:) ||
  die "convert cannot read $page"

# Where the picture lies on the page: the box of everything that is not paper white.
picture=$(convert "$page" -bordercolor white -border 1 -fuzz "$colour_fuzz" -format '%@' info:)
if ! [[ $picture =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -le 1 ]; then
  die "the printed page ($page_size) is blank"
fi
picture_width=${BASH_REMATCH[1]}
picture_height=${BASH_REMATCH[2]}
picture_left=$((BASH_REMATCH[3] - 1))
picture_top=$((BASH_REMATCH[4] - 1))
say "page ${page_width}x$page_height px at 40 dpi ($page_size), picture ${picture_width}x$picture_height at $picture_left,$picture_top"

# Scaled to the printable area, keeping the window's shape: the window is wider than
# tall and the page is taller than wide, so the picture is as wide as the printable
# area, drawn from its top-left corner. This queue's page has no unprintable edge (its
# PPD makes the whole A4 sheet printable); the margins the toolkit keeps are the same
# all round. So: equal margins left, right and at the top, narrow next to the page, and
# the window's height to width. 2 px of slack for the rounding at 40 dpi.
picture_right=$((page_width - picture_left - picture_width))
expected_height=$(((picture_width * window_height + window_width / 2) / window_width))
if [ $((picture_right - picture_left)) -gt 2 ] || [ $((picture_left - picture_right)) -gt 2 ] ||
  [ $((picture_top - picture_left)) -gt 2 ] || [ $((picture_left - picture_top)) -gt 2 ] ||
  [ $((picture_left * 10)) -gt "$page_width" ] ||
  [ $((picture_height - expected_height)) -gt 2 ] || [ $((expected_height - picture_height)) -gt 2 ]; then
  fail "the picture on the page is ${picture_width}x$picture_height px with margins left $picture_left, right $picture_right, top $picture_top (page ${page_width}x$page_height); expected the window's shape (${picture_width}x$expected_height) across the printable width, with equal margins of under a tenth of the page"
fi

# The share of a box of an image that is of a colour "R,G,B", as a number from 0 to 1.
share_of() {
  convert "$1" -crop "$2" +repage -alpha off -fuzz "$colour_fuzz" \
    -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" -format '%[fx:mean]' info:
}

# A box of the window's client area, where it lies in the picture on the page.
in_picture() {
  local size=${1%%+*} place=${1#*+}
  local width=${size%x*} height=${size#*x} left=${place%+*} top=${place#*+}
  top=$((top + menu_height))
  # At least a pixel each way: ImageMagick reads a crop 0 px high as the whole height.
  width=$((width * picture_width / window_width))
  height=$((height * picture_height / window_height))
  echo "$((width > 0 ? width : 1))x$((height > 0 ? height : 1))+$((picture_left + left * picture_width / window_width))+$((picture_top + top * picture_height / window_height))"
}

# What the picture shows: the window. Its teal background covers a quarter of it on the
# screen; on the page at 40 dpi the thin teal gaps between the cells blend into their
# neighbours, and the measure is a tenth. The set-start button must be blue where it
# stands in the window; at 40 dpi its black caption blurs over much of it, so a tenth
# of its box in the button's blue is the measure there too.
teal=$(share_of "$page" "${picture_width}x$picture_height+$picture_left+$picture_top" "$background")
button_box=$(in_picture "$command1")
blue=$(share_of "$page" "$button_box" "$command1_fill")
say "teal ($background) covers $teal of the picture, blue ($command1_fill) $blue of the set-start button at $button_box"
if awk -v teal="$teal" -v blue="$blue" 'BEGIN { exit !(teal < 0.10 || blue < 0.10) }'; then
  fail "the printed picture does not look like the window: teal ($background) covers $teal of it, blue ($command1_fill) $blue of the set-start button's box $button_box; expected at least 0.10 of each (see printed.png next to window-before-print.png)"
fi

if [ $failures -gt 0 ]; then
  say "$failures check(s) failed; the PDF, the rendered page and the logs are in $artifacts"
  exit 1
fi
