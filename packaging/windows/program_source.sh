#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The program's source archive of the Windows release: the source tree the release was
# built from, as a folder NAME/ in a tar.xz.
#
#   packaging/windows/program_source.sh SOURCE_DIR NAME OUTPUT.tar.xz
#
# In a git checkout, every file that git tracks or would track, as it is in the working
# tree: what was built, uncommitted changes and new files included, and nothing that git
# ignores (the build folders). Elsewhere (an unpacked source archive), every file of the tree but a
# .git folder and the build trees in it (folders that hold a CMakeCache.txt). Files in
# name order, owned by root, so that the same tree makes the same list.
set -euo pipefail

if [ $# -ne 3 ] || [ ! -f "$1/CMakeLists.txt" ]; then
  echo "usage: $0 SOURCE_DIR NAME OUTPUT.tar.xz" >&2
  exit 2
fi
source_dir=$(cd "$1" && pwd) name=$2 output=$3
list=$(mktemp)
trap 'rm -f "$list"' EXIT

if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1 &&
  [ "$(git -C "$source_dir" rev-parse --show-toplevel)" = "$source_dir" ]; then
  # Tracked files deleted from the working tree are not part of what was built.
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard | sort -zu | while IFS= read -r -d '' file; do
    [ ! -f "$source_dir/$file" ] || printf '%s\0' "$file"
  done >"$list"
else
  build_trees=()
  while IFS= read -r cache; do
    build_trees+=(-path "./$(dirname "${cache#./}")" -prune -o)
  done < <(cd "$source_dir" && find . -mindepth 2 -name CMakeCache.txt)
  (cd "$source_dir" && find . -path ./.git -prune -o "${build_trees[@]}" -type f -printf '%P\0') >"$list"
fi
[ -s "$list" ] || { echo "program_source: no files in $source_dir" >&2; exit 1; }

mkdir -p "$(dirname "$output")"
tar -C "$source_dir" --null --verbatim-files-from --files-from="$list" --sort=name \
  --owner=0 --group=0 --numeric-owner --transform="s,^,$name/," -cf - | xz -9 -T1 >"$output.part"
mv "$output.part" "$output"
