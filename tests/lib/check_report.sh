# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# How the desktop checks report, sourced by each after it sets check_name: one line per
# failed check, the checks that do not depend on it still run, and the count of
# failures decides the exit status.

failures=0

say() {
  echo "$check_name: $*" >&2
}

# A failed check: reported, and the checks that do not depend on it still run.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Something the checks need did not work: nothing more can be checked.
die() {
  echo "FAIL: $*" >&2
  exit 1
}

# The last lines of a log, indented under a title, when there are any.
show_log() {
  local file=$1 title=$2
  if [ -s "$file" ]; then
    say "$title:"
    tail -n 20 "$file" | sed 's/^/    /' >&2
  fi
}

# Stops the checks at once when a tool they use is not installed, naming every one.
require_tools() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || die "missing ${missing[*]}; scripts/install-deps test installs them"
}

# wait_until TIMEOUT WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds; stops
# the test with "WHAT within Ns" when it has not after TIMEOUT seconds.
wait_until() {
  local timeout=$1 what=$2 deadline=$((SECONDS + $1))
  shift 2
  until "$@"; do
    [ $SECONDS -lt $deadline ] || die "$what within ${timeout}s"
    sleep 0.1
  done
}
