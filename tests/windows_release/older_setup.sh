#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# An installer of an older build, for the install cases (install_cases_test.sh): the
# release's folder as the target windows_release laid it out, with some files changed
# and one file that only the older build has, packed by the release's own file list
# writer and installer script as version 0.0.1:
#
#   tests/windows_release/older_setup.sh FOLDER OUTPUT NSIS_SCRIPT FILE_LIST_WRITER \
#       MAKENSIS [MAKENSIS_OPTIONS...]
#
# FOLDER is the release's folder, OUTPUT the installer to write, NSIS_SCRIPT and
# FILE_LIST_WRITER packaging/windows/korvane.nsi and nsis_files.cmake, and MAKENSIS with
# its options the makensis command of the release without the version, the file list and
# the output, which this adds. The older folder is left beside OUTPUT, named as OUTPUT
# without .exe, for the test to compare an install with.
set -euo pipefail

if [ $# -lt 5 ] || [ ! -f "$1/korvane.exe" ]; then
  echo "usage: $0 FOLDER OUTPUT NSIS_SCRIPT FILE_LIST_WRITER MAKENSIS [OPTIONS...]" >&2
  exit 2
fi
folder=$1 output=$2 nsis_script=$3 file_list_writer=$4
shift 4
older=${output%.exe}

rm -rf "$older" "$output"
cp -a "$folder" "$older"
# Changed files: the program and a Qt library (bytes after the end of a program's image
# are no part of it, so both still run), and the licences' README. And one file of its
# own, which an install of the newer build must not leave behind.
printf 'older build\n' >>"$older/korvane.exe"
printf 'older build\n' >>"$older/Qt6Core.dll"
printf 'The licences of an older build.\n' >"$older/licences/README.txt"
printf 'Only the older build has this file.\n' >"$older/older-only.dat"

cmake -DFOLDER="$older" -DOUTPUT="$older.nsh" -P "$file_list_writer"
(cd "$older" && "$@" -DVERSION=0.0.1 -DVERSION_MAJOR=0 -DVERSION_MINOR=0 -DVERSION_PATCH=1 \
  -DFILES="$older.nsh" -DOUTFILE="$output" "$nsis_script")
