#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What the program and its printing module tell Windows of themselves, read back from
# their resources as Windows reads them (wrestool):
#
#   tests/windows_release/resources_test.sh KORVANE_EXE PRINTING_DLL VERSION
#
# korvane.exe: one application manifest, the one with the id 1 that Windows reads at the
# start, which names the Windows versions it is made for, the DPI awareness the toolkit
# sets, long paths, the common controls of version 6 and no administrator; printing.dll:
# its version information, of VERSION. Prints one line per failed check and exits 1 when
# any failed, 2 on a wrong call.

set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -ne 3 ] || [ ! -f "$1" ] || [ ! -f "$2" ]; then
  echo "usage: $0 KORVANE_EXE PRINTING_DLL VERSION" >&2
  exit 2
fi
program=$1 module=$2 version=$3

check_name=resources_test
# shellcheck source=tests/lib/check_report.sh
. "$here/../lib/check_report.sh"
require_tools wrestool strings

# RT_MANIFEST is resource type 24, RT_VERSION 16.
manifests=$(wrestool -l --type=24 "$program")
[ "$(grep -c . <<<"$manifests")" = 1 ] || fail "korvane.exe has $(grep -c . <<<"$manifests") manifests, not one"
grep -q -- '--name=1 ' <<<"$manifests" || fail "korvane.exe's manifest is not the one with the id 1: $manifests"
# One line, one space between words, for patterns that do not care how it is laid out.
manifest=$(wrestool -x --raw --type=24 --name=1 "$program" | tr -s ' \t\r\n' ' ')
[ -n "$manifest" ] || die "no manifest could be read from korvane.exe"

# What the manifest must say | a pattern of its text
expectations=(
  "an assembly of version $version.0|<assemblyIdentity type=\"win32\" name=\"[^\"]*Korvane\" version=\"${version//./\\.}\\.0\" processorArchitecture=\"amd64\"/>"
  "Windows 10 and 11 supported|<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"
  "per-monitor v2 DPI awareness|<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"
  "per-monitor DPI awareness for older Windows|<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"
  "long paths|<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"
  "the common controls of version 6|<assemblyIdentity type=\"win32\" name=\"Microsoft\.Windows\.Common-Controls\" version=\"6\.0\.0\.0\" processorArchitecture=\"\*\" publicKeyToken=\"6595b64144ccf1df\" language=\"\*\"/>"
  "no administrator|<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"
)
for expectation in "${expectations[@]}"; do
  grep -Eq -- "${expectation#*|}" <<<"$manifest" || fail "korvane.exe's manifest does not say: ${expectation%%|*}"
done
# Windows refuses to start a program whose manifest is not well-formed XML; the
# installer test starts it. Here, at least, one root that is closed.
grep -Eq '^<\?xml version="1\.0" encoding="UTF-8" standalone="yes"\?>.*</assembly> ?$' <<<"$manifest" ||
  fail "korvane.exe's manifest is not one XML document"

# The version information of both, as the file's properties show it.
for file in "$program" "$module"; do
  name=$(basename "$file")
  info=$(wrestool -x --raw --type=16 "$file" | strings -a -e l)
  [ -n "$info" ] || { fail "$name has no version information"; continue; }
  for field in "FileVersion $version" "ProductVersion $version" "ProductName Korvane" \
    "OriginalFilename $name"; do
    grep -A1 -x "${field%% *}" <<<"$info" | tail -n 1 | grep -qx "${field#* }" ||
      fail "$name's version information has no ${field%% *} '${field#* }'"
  done
done

[ $failures -eq 0 ] || exit 1
say "korvane.exe's manifest and both files' version information say what they should"
