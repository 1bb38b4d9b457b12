#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The toolkit's source archive of the Windows release: the source that the release's Qt
# libraries were built from (scripts/build-qt-windows), as a folder NAME/ in a tar.
#
#   packaging/windows/qt_source.sh QT_PREFIX NAME OUTPUT.tar [DOWNLOAD_CACHE]
#
# QT_PREFIX is the Qt for Windows the release links; its stamp file (korvane-qt-build.stamp)
# names the Debian version of qt6-base it was built from and the checksum of each patch
# applied to it. The archive holds that Debian source package as Debian publishes it
# (the .dsc and the tarballs it names), the patches of cmake/windows/qt-patches (which must
# be the ones the stamp names), the build script and the toolchain file, the stamp, and a
# README that says how they make the libraries. The package's files are taken from where
# build-qt-windows downloaded them (QT_PREFIX.work/download), or else downloaded again with
# apt-get source into DOWNLOAD_CACHE. No compression: the tarballs are compressed already.
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 QT_PREFIX NAME OUTPUT.tar [DOWNLOAD_CACHE]" >&2
  exit 2
fi
prefix=$1 name=$2 output=$3 cache=${4:-}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
stamp=$prefix/korvane-qt-build.stamp
say() { echo "qt_source: $*" >&2; }

[ -f "$stamp" ] || { say "$stamp is missing: make qt-windows builds Qt for Windows"; exit 1; }
deb_version=$(sed -n 's/^qt6-base //p' "$stamp")
[ -n "$deb_version" ] || { say "$stamp names no qt6-base version"; exit 1; }
# The files of a Debian source package are named without the epoch.
dsc_name=qt6-base_${deb_version#*:}.dsc

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/$name
mkdir -p "$folder/patches"

# The patches the libraries were built with: those of the tree, if they are the stamp's.
while read -r _ checksum patch_name; do
  patch=$repo/cmake/windows/qt-patches/$patch_name
  if [ ! -f "$patch" ] || [ "$(sha256sum <"$patch" | cut -d' ' -f1)" != "$checksum" ]; then
    say "Qt for Windows in $prefix was built with a $patch_name that the tree does not hold: make qt-windows builds it again"
    exit 1
  fi
  cp "$patch" "$folder/patches/"
done < <(grep '^patch ' "$stamp")
expected=$(grep -c '^patch ' "$stamp" || true)
present=$(find "$repo/cmake/windows/qt-patches" -name '*.patch' | wc -l)
if [ "$expected" != "$present" ]; then
  say "the tree has $present patches for Qt, the Qt in $prefix was built with $expected: make qt-windows"
  exit 1
fi

# The Debian source package, where build-qt-windows left it, or fetched again.
download=$prefix.work/download
if [ ! -f "$download/$dsc_name" ]; then
  [ -n "$cache" ] || { say "no $dsc_name in $download, and no folder to download it into"; exit 1; }
  download=$cache
  if [ ! -f "$download/$dsc_name" ]; then
    mkdir -p "$download"
    (cd "$download" && apt-get source --download-only "qt6-base=$deb_version") ||
      { say "apt-get source could not download qt6-base $deb_version (scripts/build-qt-windows adds the source entry it needs)"; exit 1; }
  fi
fi
cp "$download/$dsc_name" "$folder/"
# Every file the .dsc names, each checked against the checksum it gives.
while read -r checksum _ file; do
  cp "$download/$file" "$folder/"
  [ "$(sha256sum <"$folder/$file" | cut -d' ' -f1)" = "$checksum" ] ||
    { say "$file does not match its checksum in $dsc_name"; exit 1; }
done < <(awk '/^Checksums-Sha256:/ { inside = 1; next } inside && /^ / { print; next } { inside = 0 }' \
  "$folder/$dsc_name")

cp "$repo/scripts/build-qt-windows" "$repo/cmake/windows/mingw-w64-x86_64.cmake" "$stamp" "$folder/"
cat >"$folder/README.txt" <<README
The source of the Qt libraries of Korvane for Windows
====================================================

Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6PrintSupport.dll and the plugins in
platforms\\ and styles\\ were built from the files in this folder:

$dsc_name and the tarballs it names
    Debian's source package qt6-base, version $deb_version, as Debian publishes it.
    dpkg-source -x $dsc_name unpacks it, with Debian's own patches applied.

patches/
    Korvane's patches, applied after Debian's, in the order of their names
    (patch -p1 in the unpacked folder).

build-qt-windows, mingw-w64-x86_64.cmake
    The script that unpacks, patches, configures and builds it with mingw-w64, and
    the CMake toolchain file it configures with.

korvane-qt-build.stamp
    What the libraries were built with: the package's version, the compiler's, the
    checksums of the toolchain file and of the patches, and the configure options.

Qt is under the GNU Lesser General Public License, version 3 (Qt-LGPL-3.0.txt in the
release's licences folder); Korvane's patches are under the same licence as Qt.
README
mkdir -p "$(dirname "$output")"
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -cf "$output.part" "$name"
mv "$output.part" "$output"
