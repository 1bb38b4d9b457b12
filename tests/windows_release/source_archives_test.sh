#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The source archives beside the Windows release (packaging/windows/program_source.sh and
# qt_source.sh):
#
#   tests/windows_release/source_archives_test.sh PROGRAM_SOURCE.tar.xz QT_SOURCE.tar SOURCE_DIR
#
# The program's archive holds one folder, named as the archive, with the tree SOURCE_DIR
# (a git checkout: the files git tracks or would track, as the working tree has them),
# every file and nothing else, each identical. The toolkit's holds one folder too, with a
# Debian source package of qt6-base whose files all match the checksums of its .dsc, every
# patch of cmake/windows/qt-patches, identical, and the build script, toolchain file,
# stamp and README that say how they were built. Prints one line per failed check and
# exits 1 when any failed, 2 on a wrong call.

set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -ne 3 ] || [ ! -f "$1" ] || [ ! -f "$2" ] || [ ! -d "$3" ]; then
  echo "usage: $0 PROGRAM_SOURCE.tar.xz QT_SOURCE.tar SOURCE_DIR" >&2
  exit 2
fi
program_archive=$1 qt_archive=$2 source_dir=$(cd "$3" && pwd)

check_name=source_archives_test
# shellcheck source=tests/lib/check_report.sh
. "$here/../lib/check_report.sh"
require_tools tar xz git sha256sum cmp

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's source.
name=$(basename "$program_archive" .tar.xz)
tar -C "$work" -xJf "$program_archive" || die "cannot unpack $program_archive"
[ "$(ls "$work")" = "$name" ] || die "$program_archive does not hold the one folder $name/: $(ls "$work" | tr '\n' ' ')"
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || die "$source_dir is not a git checkout to compare with"
tree_files=$(git -C "$source_dir" ls-files --cached --others --exclude-standard |
  while IFS= read -r file; do [ ! -f "$source_dir/$file" ] || printf '%s\n' "$file"; done | sort -u)
archived_files=$(cd "$work/$name" && find . -type f | sed 's,^\./,,' | sort)
[ "$archived_files" = "$tree_files" ] ||
  fail "the program's archive does not hold the tree's files: $(diff <(echo "$tree_files") <(echo "$archived_files") | grep '^[<>]' | head -n 10 | tr '\n' ' ')"
while IFS= read -r file; do
  [ ! -f "$work/$name/$file" ] || cmp -s "$source_dir/$file" "$work/$name/$file" ||
    fail "$file in the program's archive is not the tree's"
done <<<"$tree_files"
for file in CMakeLists.txt COPYING packaging/windows/korvane.nsi app/main.cpp; do
  grep -qx "$file" <<<"$archived_files" || fail "the program's archive has no $file"
done
rm -rf "${work:?}/$name"

# The toolkit's source.
name=$(basename "$qt_archive" .tar)
tar -C "$work" -xf "$qt_archive" || die "cannot unpack $qt_archive"
[ "$(ls "$work")" = "$name" ] || die "$qt_archive does not hold the one folder $name/: $(ls "$work" | tr '\n' ' ')"
qt=$work/$name
dsc=$(cd "$qt" && ls qt6-base_*.dsc 2>/dev/null)
[ "$(wc -w <<<"$dsc")" = 1 ] || die "the toolkit's archive has not one qt6-base .dsc: '$dsc'"
stamp_version=$(sed -n 's/^qt6-base //p' "$qt/korvane-qt-build.stamp" 2>/dev/null)
dsc_version=$(sed -n 's/^Version: //p' "$qt/$dsc")
[ -n "$dsc_version" ] && [ "$dsc_version" = "$stamp_version" ] ||
  fail "the .dsc is of qt6-base $dsc_version, the libraries were built from '$stamp_version'"
named=$(awk '/^Checksums-Sha256:/ { inside = 1; next } inside && /^ / { print $1, $3; next } { inside = 0 }' "$qt/$dsc")
grep -q '\.orig\.tar\.' <<<"$named" || fail "the .dsc names no upstream tarball"
while read -r checksum file; do
  if [ ! -f "$qt/$file" ]; then
    fail "the toolkit's archive has no $file, which the .dsc names"
  elif [ "$(sha256sum <"$qt/$file" | cut -d' ' -f1)" != "$checksum" ]; then
    fail "$file in the toolkit's archive does not match the .dsc's checksum"
  fi
done <<<"$named"
patches=$(cd "$source_dir/cmake/windows/qt-patches" && ls ./*.patch | sed 's,^\./,,')
[ "$(cd "$qt/patches" 2>/dev/null && ls)" = "$patches" ] ||
  fail "the toolkit's archive does not hold exactly the patches of cmake/windows/qt-patches"
while read -r patch; do
  cmp -s "$source_dir/cmake/windows/qt-patches/$patch" "$qt/patches/$patch" ||
    fail "patches/$patch in the toolkit's archive is not the tree's"
  grep -q "^patch [0-9a-f]* $patch\$" "$qt/korvane-qt-build.stamp" ||
    fail "the stamp does not say that the libraries were built with $patch"
done <<<"$patches"
for file in README.txt build-qt-windows mingw-w64-x86_64.cmake; do
  [ -s "$qt/$file" ] || fail "the toolkit's archive has no $file"
done

[ $failures -eq 0 ] || exit 1
say "the program's archive holds the tree it was built from, the toolkit's its source and patches"
