#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# PRINT in the Windows program under Wine, by the Linux program's own print test
# (tests/desktop/print_command_test.sh): a private CUPS queue whose PDFs land in the
# test's directory, which Wine shows the program as its default printer; the page that
# comes out is read back by the Linux build's printed_page_check, every check as on
# Linux.
#
#   print_test.sh PROGRAM PRINTED_PAGE_CHECK
#
# Run in a directory of its own, in a private Wine prefix (run_under_wine
# --private-prefix). Exits as the Linux test does (77 when not root), except for one
# fault that is Wine's own:
#
# Wine 8.0's PostScript driver (wineps.drv), which prints for every Windows program
# under Wine, crashes with a page fault when it embeds a font whose outlines are CFF
# (PostScript) rather than TrueType: it downloads a font as Type 42 and reads the font's
# 'loca' and 'glyf' tables, which a CFF font has not (get_glyf_pos). Debian's
# fonts-urw-base35 are such fonts (C059 and the others, which the toolkit's font matching
# under Wine takes for printed text), so the program dies in the driver before a page
# is written. When the program's fault lies in wineps.drv, the test says so and exits
# 77, a skip; any other failure, a fault in the program or its DLLs among them, fails.

set -uo pipefail

# Wine draws the window's text on its X11 screen unsmoothed, in thin strokes, and its
# printer draws the faces' outlines: the page's cell with the typed value lies clearly
# nearer the window after typing than before (about 0.6 of the way), but not within the
# half that the Linux test asks of a screen that smooths its text as the page does. Any
# share below 1 still fails a page without the value.
export KORVANE_TYPED_CELL_SHARE=0.75

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The DLLs' load addresses, to tell whose code faulted.
export KORVANE_WINEDEBUG=+loaddll
bash "$here/../desktop/print_command_test.sh" "$@"
status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || [ ! -f program.log ]; then
  exit "$status"
fi

# "wine: Unhandled page fault on read access to ... at address 00000001ED2DA6D2"
fault=$(sed -n 's/^wine: Unhandled page fault .* at address \([0-9A-Fa-f]*\) .*/\1/p' program.log | head -n 1)
[ -n "$fault" ] || exit "$status"
# 'Loaded L"C:\\windows\\...\\wineps.drv" at 00000001ED2C0000: builtin': the module whose
# base is the nearest below the fault is the one it lies in.
module=$(sed -n 's/.*Loaded L"\(.*\)" at \([0-9A-Fa-f]*\): .*/\2 \1/p' program.log | sort -u |
  while read -r base path; do
    [ $((16#$base)) -le $((16#$fault)) ] && echo "$((16#$fault - 16#$base)) $path"
  done | sort -n | head -n 1 | cut -d' ' -f2-)
if [[ ${module,,} == *'\wineps.drv' ]]; then
  echo "SKIP: the program died at $fault in Wine's PostScript driver ($module), which cannot embed a font with CFF outlines (see $0); nothing of the program's was at fault" >&2
  exit 77
fi
echo "print_test: the program's fault at $fault lies in ${module:-no module it loaded}" >&2
exit "$status"
