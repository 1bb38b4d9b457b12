# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# apt-get as root, for the scripts that install packages (scripts/install-deps,
# scripts/check-package). Source this file, then:
#
#   apt_as_root_find || exit 1     # root itself, or sudo
#   apt_as_root install -y PACKAGE...
#
# Returns non-zero with a message on stderr rather than exiting, so the calling script
# decides what a failure means.
#
# scripts/lib holds what only the scripts use. The libraries that drive the program for
# a check, which the package check and the benchmarks share with the tests, are in
# tests/lib.

# The command that runs another as root: nothing when the script is root already.
apt_as_root_prefix=()

# Seconds apt-get waits for the package database while something else (a periodic
# upgrade, another apt-get) holds it, rather than failing at once.
APT_AS_ROOT_LOCK_TIMEOUT=${APT_AS_ROOT_LOCK_TIMEOUT:-600}

# apt_as_root_find
#
# Finds how to become root: being root, or sudo. Returns 1 when neither is there.
apt_as_root_find() {
  if [ "$(id -u)" -eq 0 ]; then
    apt_as_root_prefix=()
  elif command -v sudo >/dev/null; then
    apt_as_root_prefix=(sudo)
  else
    echo "apt_as_root: not root, and sudo is not installed" >&2
    return 1
  fi
}

# apt_as_root ARG...
#
# apt-get ARG... as root, asking nothing. DEBIAN_FRONTEND is set through env, not
# exported: sudo's own environment reset would drop it.
apt_as_root() {
  "${apt_as_root_prefix[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$APT_AS_ROOT_LOCK_TIMEOUT" "$@"
}
