# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The packages a Debian source package's control file names in Build-Depends, for the
# package check (which installs them into its chroot) and for the test that install-deps
# installs them too. Source this file, then:
#
#   build_depends debian/control    # one package a line, sorted, each once
#
# The field's value is read over its continuation lines, without comments; versions,
# architectures, build profiles and architecture qualifiers are left out, and each
# alternative of an "a | b" is a line of its own.
build_depends() {
  awk '
    /^#/ { next }
    /^Build-Depends:/ { in_field = 1; sub(/^Build-Depends:/, ""); print; next }
    in_field && /^[ \t]/ { print; next }
    { in_field = 0 }' "$1" |
    tr ',|' '\n' |
    sed -e 's/([^)]*)//g' -e 's/\[[^]]*\]//g' -e 's/<[^>]*>//g' -e 's/:[a-z]*//' \
        -e 's/[[:space:]]//g' |
    grep -v '^$' | sort -u
}
