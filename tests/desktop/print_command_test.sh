#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The program's PRINT command, clicked in the real program on an X server of its own,
# printing on a real print queue of its own: a private CUPS server whose default printer
# writes PDFs (print_queue.sh, print_program.sh). A value is typed into a cell first.
# What comes out must be one job of one page, the window drawn sharp on it, landscape,
# centred and as large as fits, its colours in place and the typed value on it
# (printed_page_check); and the program must not have shown its "not printed" box.
#
#   print_command_test.sh PROGRAM PRINTED_PAGE_CHECK
#
# The printed PDF, the page rendered as PNG, the window as it was on the screen, and
# the logs of the last run are left in the working directory. Prints one line per
# failed check and exits 1 when any failed; exits 77 (a skip) when not root.

set -uo pipefail

check_name=print_command
kept_files=(window-before-typing.png window-before-print.png printed.pdf printed.png
  printed-typed-cell.png printed-typed-cell-on-screen.png)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib/print_program.sh
. "$here/../lib/print_program.sh"

checker=${2:-}
[ -x "$checker" ] || die "usage: $0 PROGRAM PRINTED_PAGE_CHECK"
# The printed PDF, one or two seconds after the click (Ghostscript makes it).
print_timeout=60

print_program_start "${1:-}"

# A value in the MOI of the 5 iron, blank at start; typing there changes only that cell.
typed_cell=$(cell_box 6 4)
print_program_shot "$run/window-before-typing.png"
print_program_type_into 6 4 8888
print_program_wait_change "$run/window-before-typing.png" "$typed_cell" "$paint_timeout" ||
  die "the typed value did not show in cell 6,4 within ${paint_timeout}s"
mv "$run/window-before-typing.png.new.png" "$run/window-before-print.png"

marker=$run/before-print
touch "$marker"
print_program_click_print

# Waits for the printed PDF, giving up at once when the program shows its message box or
# exits instead.
pdf=$(main_window_wait_printed "$marker" "$print_timeout" "$program_pid")
case $? in
  0) ;;
  2)
    show_windows
    show_log "$run/program.log" "the program's output"
    die "the program showed its message box instead of printing (see screen-at-failure.png)"
    ;;
  3) die "the program exited after PRINT was clicked" ;;
  *)
    show_windows
    die "no PDF was printed within ${print_timeout}s of clicking PRINT"
    ;;
esac
say "printed ${pdf##*/}"
cp "$pdf" "$run/printed.pdf" || die "cannot copy $pdf"
pdf=$run/printed.pdf

# Printed and quiet about it: the program printed without showing its message box (the
# box appears as soon as the queue refuses, long before a PDF would be written), and it
# is still running. One click is one job, which the program names KORVANE for the
# queue (cups-pdf makes that the PDF's title).
windows_shown=$(korvane_windows | wc -l)
if [ "$windows_shown" -ne 1 ]; then
  show_windows
  fail "after printing, $windows_shown windows titled KORVANE are shown: the program said the sheet was not printed although it was"
fi
kill -0 "$program_pid" 2>/dev/null || fail "the program exited after printing"
jobs=$(find "$PRINT_QUEUE_PDF_DIR" -maxdepth 1 -type f -name '*.pdf' -newer "$marker" | wc -l)
title=$(pdfinfo "$pdf" 2>&1 | sed -n 's/^Title:[[:space:]]*//p')
if [ "$jobs" -ne 1 ] || [[ $title != *KORVANE* ]]; then
  fail "one click on PRINT gave $jobs PDF(s), the last titled '${title}'; expected 1 PDF titled KORVANE"
fi

# The page itself. The cell is given as LEFTxTOP+WIDTHxHEIGHT.
size=${typed_cell%%+*}
place=${typed_cell#*+}
"$checker" "$pdf" "$run/window-before-print.png" "$run/window-before-typing.png" "$menu_height" \
  "${place%+*}x${place#*+}+$size" "$run" || fail "the printed page is not right (see printed.png next to window-before-print.png)"

if [ $failures -gt 0 ]; then
  say "$failures check(s) failed; the PDF, the rendered page and the logs are in $artifacts"
  exit 1
fi
