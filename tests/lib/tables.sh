# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The tables in tests/tables/ as the shell tests read them, the way the desktop window's
# tests (tests/gui/table_file.h) and the web edition's (tests/web/tables.mjs) do: one
# row a line, its fields separated by "|" and trimmed; blank lines and lines starting
# with # are skipped. KORVANE_TEST_TABLES names the folder, as for them; unless it is
# set, tests/tables beside this file's folder. Source this file, then:
#
#   rows=$(tables_read colour_probes.txt) || exit 1
#   while IFS='|' read -r name point colour; do ...; done <<<"$rows"

# tables_read FILE
#
# Prints the rows of the table FILE, each as its trimmed fields joined by "|". Fails,
# saying why, when the file cannot be read or has no rows.
tables_read() {
  local file=${KORVANE_TEST_TABLES:-$(dirname "${BASH_SOURCE[0]}")/../tables}/$1 rows
  if [ ! -r "$file" ]; then
    echo "tables: cannot read $file" >&2
    return 1
  fi
  rows=$(sed -e '/^#/d' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' \
    -e 's/[[:space:]]*|[[:space:]]*/|/g' "$file")
  if [ -z "$rows" ]; then
    echo "tables: $file has no rows" >&2
    return 1
  fi
  printf '%s\n' "$rows"
}
