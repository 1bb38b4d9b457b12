#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The print fixture on its own: a page sent with lp to the private server's default
# printer must come back as a one-page PDF that holds the page's text and renders. When
# this fails, a failing print test of the program says nothing about the program.
#
# Usage: print_queue_selftest.sh [WORKDIR]   (default: a new directory under /tmp)
# Exit status: 0 passed, 1 failed, 77 skipped (not root).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib/print_queue.sh
. "$here/../lib/print_queue.sh"

if [ $# -ge 1 ]; then
  workdir=$1
  own_workdir=0
else
  workdir=$(mktemp -d /tmp/print_queue_selftest.XXXXXX)
  own_workdir=1
  # mktemp makes its directory 0700: the filters, running as lp, must get in.
  chmod 755 "$workdir"
fi

# shellcheck disable=SC2317  # run by the EXIT trap
finish() {
  local status=$?
  print_queue_stop
  # A work directory of our own is only worth keeping to look at a failure.
  if [ "$own_workdir" = 1 ] && { [ "$status" = 0 ] || [ "$status" = "$PRINT_QUEUE_SKIP" ]; }; then
    rm -rf "$workdir"
  fi
}
trap finish EXIT
print_queue_start "$workdir" || exit $?

# PostScript written by hand, so that the test needs nothing to make its input; the
# words are unlikely to appear by accident in a PDF.
title="print-queue-selftest-$$"
page=$workdir/page.ps
cat >"$page" <<'EOF'
%!PS-Adobe-3.0
%%Pages: 1
%%EndComments
%%Page: 1 1
0 0 1 setrgbcolor
72 500 300 200 rectfill
0 setgray
/Helvetica findfont 24 scalefont setfont
72 450 moveto (Fixture page ok) show
showpage
%%EOF
EOF

marker=$workdir/before-print
touch "$marker"
default=$(LC_ALL=C lpstat -d)
echo "$default"
lp -t "$title" "$page"
print_queue_wait_idle 60
pdf=$(print_queue_newest_pdf "$marker")
echo "PDF: $pdf"

failed=0
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p')
if [ "$pages" != 1 ]; then
  echo "FAIL: expected 1 page, found '$pages'" >&2
  failed=1
fi
text=$(pdftotext "$pdf" -)
if [[ $text != *'Fixture page ok'* ]]; then
  echo "FAIL: the page's text is not in $pdf" >&2
  failed=1
fi
pdftoppm -png -r 50 -singlefile "$pdf" "$workdir/page"
if [ ! -s "$workdir/page.png" ]; then
  echo "FAIL: $pdf did not render" >&2
  failed=1
fi

if [ "$failed" = 1 ]; then
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
