#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Debian source package's Build-Depends (debian/control), which a package build in a
# clean chroot proves to be enough to build the program and run its tests there, are
# all installed by scripts/install-deps build test: so a machine with only what
# install-deps installs configures, builds and tests as well. debhelper-compat, the
# package build's own tool, is the one exception.
#
#   build_depends_test.sh CONTROL INSTALL_DEPS
#
# Prints each package that install-deps leaves out, and exits 1 when there is one.
set -euo pipefail

control=$1
install_deps=$2
[ -r "$control" ] || { echo "FAIL: cannot read $control" >&2; exit 1; }

# shellcheck source=SCRIPTDIR/../lib/build_depends.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/build_depends.sh"
build_depends=$(build_depends "$control")
[ -n "$build_depends" ] || { echo "FAIL: $control has no Build-Depends" >&2; exit 1; }

installed=$("$install_deps" --print build test)
missing=0
while read -r package; do
  [ "$package" = debhelper-compat ] && continue
  if ! grep -qxF "$package" <<<"$installed"; then
    echo "FAIL: $package is a Build-Depends of the Debian package, but scripts/install-deps build test does not install it"
    missing=$((missing + 1))
  fi
done <<<"$build_depends"
if [ "$missing" -gt 0 ]; then
  exit 1
fi
echo "scripts/install-deps build test installs every one of the $(wc -l <<<"$build_depends") Build-Depends"
