#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program's main window through AT-SPI, as a screen reader reads and drives it:
# the program on an X server of its own (Xvfb), on a session bus of its own with an
# accessibility bus and registry of its own, and atspi_client.py speaking AT-SPI to it
# over D-Bus.
#
#   atspi_test.sh PROGRAM
#
# atspi_client.py holds the checks: every box, caption and button under its name and
# role, a box given the focus keeping its object path, and a text set into a box
# through AT-SPI reaching the sheet. Run it in a directory of its own: the accessible
# tree as the client found it and the logs of the last run are left there. It prints one
# line per failed check and exits 1 when any failed; it stops at once, also with 1, when
# something it needs is missing or does not start, since nothing could be checked.
#
# Every process is started here, in the order each needs the one before: the X server;
# a session bus (dbus-daemon, as dbus-run-session would start it, but its own process
# here, stopped by its PID with the rest); the accessibility bus launcher, which the
# session bus knows as org.a11y.Bus and which starts the accessibility bus; the
# registry on that bus; then the program, with the toolkit's accessibility bridge on
# whether or not a desktop setting asks for it. Each is started only once the one
# before has taken its name on its bus: the accessibility bus would start a registry of
# its own for a call that came first, one this script would not stop. Everything
# started here is stopped on every way out, and every wait has a limit.

set -uo pipefail

lib=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)
client=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi_client.py
# shellcheck source=tests/lib/program_run.sh
. "$lib/program_run.sh"
program_run_arguments PROGRAM "$@"
check_name=atspi

require_tools Xvfb xauth mcookie xdotool xprop dbus-daemon dbus-send timeout
# Where Debian's at-spi2-core keeps them, off the PATH.
bus_launcher=/usr/libexec/at-spi-bus-launcher
registry=/usr/libexec/at-spi2-registryd
for daemon in "$bus_launcher" "$registry"; do
  [ -x "$daemon" ] || die "missing $daemon; scripts/install-deps test installs it (at-spi2-core)"
done
# Debian's python3-dbus is a module of Debian's Python: a python3 found first on the
# PATH (a virtual environment, a Python of the developer's own) may not have it.
python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import dbus' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] ||
  die "no python3 with the dbus module; scripts/install-deps test installs it (python3-dbus)"

x_server_plain_session
# The buses are the test's own, never the developer's: nothing may reach one of the
# desktop's, and the toolkit takes an accessibility bus named in the environment before
# it asks the session bus.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Seconds allowed for each thing waited for. Each takes well under a second here; the
# margin is for a loaded machine. How long anything took is never checked. The client
# has its own limit for each of its waits.
server_timeout=15
bus_timeout=10
window_timeout=15

session_bus_pid=
bus_launcher_pid=
registry_pid=
client_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
stop_helpers() {
  x_server_stop_process "$client_pid" atspi_client.py
  x_server_stop_process "$registry_pid" at-spi2-registryd
  # The accessibility bus before its launcher, whose one child it is: the launcher then
  # reaps it and ends by itself, where a launcher stopped first would leave the bus for
  # init to reap.
  if [ -n "$bus_launcher_pid" ]; then
    local bus_pids=() bus_pid deadline=$((SECONDS + 5))
    read -ra bus_pids 2>/dev/null <"/proc/$bus_launcher_pid/task/$bus_launcher_pid/children"
    for bus_pid in "${bus_pids[@]}"; do
      kill -TERM "$bus_pid" 2>/dev/null
    done
    while kill -0 "$bus_launcher_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.1
    done
  fi
  x_server_stop_process "$bus_launcher_pid" at-spi-bus-launcher
  x_server_stop_process "$session_bus_pid" "the session bus"
}
kept_files=(accessible-tree.txt session-bus.log accessibility-bus.log registry.log)
program_run_begin

x_server_start "$run" "$server_timeout" || die "no X server to run the program on"
display_ready=yes

# Whether the bus at ADDRESS (or the session bus, for "session") has a holder for NAME;
# asking this starts nothing.
# shellcheck disable=SC2317  # run by wait_until
name_held() {
  local where=--session
  [ "$1" = session ] || where=--bus=$1
  dbus-send "$where" --reply-timeout=2000 --print-reply=literal \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    "string:$2" 2>/dev/null | grep -q true
}

# A session bus as the desktop's is, but one that starts no service of its own when
# something calls a name nobody holds (a desktop portal the toolkit asks for its
# settings, say): every process on it is one started here. It listens in the run's
# runtime directory, which goes with the run.
cat >"$run/session-bus.conf" <<END || die "cannot write $run/session-bus.conf"
<busconfig>
  <type>session</type>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
END
dbus-daemon --config-file="$run/session-bus.conf" --nofork --nopidfile \
  --print-address=3 3>"$run/session-bus-address" </dev/null >"$run/session-bus.log" 2>&1 &
session_bus_pid=$!
# shellcheck disable=SC2317  # run by wait_until
session_bus_address_given() {
  [ -s "$run/session-bus-address" ] &&
    read -r DBUS_SESSION_BUS_ADDRESS <"$run/session-bus-address" &&
    [ -n "$DBUS_SESSION_BUS_ADDRESS" ]
}
wait_until "$bus_timeout" "the session bus gave no address" session_bus_address_given
export DBUS_SESSION_BUS_ADDRESS

# The launcher starts the accessibility bus at once, rather than when a desktop setting
# turns accessibility on, and puts its socket in the runtime directory too.
"$bus_launcher" --launch-immediately </dev/null >"$run/accessibility-bus.log" 2>&1 &
bus_launcher_pid=$!
wait_until "$bus_timeout" \
  "the accessibility bus launcher did not take org.a11y.Bus on the session bus" \
  name_held session org.a11y.Bus
a11y_address=$(dbus-send --session --reply-timeout=$((bus_timeout * 1000)) --print-reply=literal \
  --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>>"$run/accessibility-bus.log" |
  tr -d '[:space:]')
[ -n "$a11y_address" ] ||
  die "the accessibility bus launcher gave no address for the accessibility bus"

"$registry" </dev/null >"$run/registry.log" 2>&1 &
registry_pid=$!
wait_until "$bus_timeout" \
  "the registry did not take org.a11y.atspi.Registry on the accessibility bus" \
  name_held "$a11y_address" org.a11y.atspi.Registry

"$program" >"$run/program.log" 2>&1 &
program_pid=$!
window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
  die "the program's window did not show"
# The keyboard focus goes to the window, as a window manager would give it: a box takes
# the focus only in the active window.
timeout "$window_timeout" xdotool windowfocus --sync "$window" ||
  die "xdotool could not give the window the keyboard focus"

# In the background, so that a signal to this script stops it at once.
"$python" "$client" "$program_pid" "$run/accessible-tree.txt" &
client_pid=$!
wait "$client_pid"
status=$?
client_pid=
exit "$status"
