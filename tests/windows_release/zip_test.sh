#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows zip as a user meets it: unpacked into a fresh folder (with a space in its
# name, as many Windows folders have), the program started from there in a fresh Wine
# prefix on an X server of its own, with nothing on the DLL search path but what the zip
# holds:
#
#   tests/windows_release/zip_test.sh ZIP [LOADED_DLLS]
#
# checks that the zip holds one folder, korvane-VERSION/, with korvane.exe at its top;
# starts that korvane.exe on the Windows platform until its main window shows; checks
# that every DLL it loaded that is not Wine's own came from the unpacked folder; closes
# it, which it must survive with status 0. LOADED_DLLS, when given, receives the list of
# those DLLs, as Windows paths.
#
# Environment: WINE64 and WINESERVER as for installer_test.sh; KEEP_RUN=1 keeps the run's
# directory. Prints one line per failed check and exits 1 when any failed, 2 on a wrong
# call. Every wait has a generous limit; how long anything took is never checked.

set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -f "$1" ]; then
  echo "usage: $0 ZIP [LOADED_DLLS]" >&2
  exit 2
fi
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
loaded_dlls=${2:-}
# korvane-VERSION-windows-x86_64.zip holds korvane-VERSION/.
top_folder=$(basename "$zip")
top_folder=${top_folder%-windows-x86_64.zip}

check_name=zip_test
# shellcheck source=tests/lib/check_report.sh
. "$here/../lib/check_report.sh"
# shellcheck source=tests/lib/x_server.sh
. "$here/../lib/x_server.sh"
# shellcheck source=tests/lib/wine_session.sh
. "$here/../lib/wine_session.sh"
require_tools Xvfb xauth mcookie xprop xdotool timeout cmake

window_timeout=120
close_timeout=60

wine_session_begin_run zip

unpacked="$run/un packed"
mkdir "$unpacked" || die "no folder to unpack into"
(cd "$unpacked" && cmake -E tar xf "$zip") || die "$(basename "$zip") could not be unpacked"
top=$(cd "$unpacked" && find . -mindepth 1 -maxdepth 1 | sed 's|^\./||')
[ "$top" = "$top_folder" ] || die "the zip should hold one folder, $top_folder; it holds: $(tr '\n' ' ' <<<"$top")"
folder="$unpacked/$top_folder"
[ -s "$folder/korvane.exe" ] || die "no korvane.exe at the top of $top_folder/"

wine_session_start "$run" || die "no Wine prefix to run the program in"
windows_folder=$(wine_session_run winepath -w "$folder" 2>/dev/null | tr -d '\r')
[ -n "$windows_folder" ] || die "Wine has no Windows path for $folder"

# Started from elsewhere, with every DLL it loads written to its log.
(cd "$run" && WINEDEBUG=+loaddll exec "$WINE64" "$folder/korvane.exe") >"$run/program.log" 2>&1 &
program_pid=$!
window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
  { show_log "$run/program.log" "the program's output"; die "the unpacked program showed no window"; }

wine_session_native_dlls "$run/program.log" >"$run/loaded-dlls"
[ -z "$loaded_dlls" ] || cp "$run/loaded-dlls" "$loaded_dlls"
grep -q 'korvane\.exe$' "$run/loaded-dlls" || fail "the log names no korvane.exe loaded: Wine's loaddll lines have changed"
while read -r dll; do
  case ${dll,,} in
    "${windows_folder,,}"\\*) ;;
    *) fail "$dll was loaded from outside the unpacked folder" ;;
  esac
done <"$run/loaded-dlls"

wine_session_close "$window" "$program_pid" "$close_timeout"
status=$?
program_pid=
[ $status -eq 0 ] || { show_log "$run/program.log" "the program's output"; fail "the unpacked program ended with status $status when closed"; }

[ $failures -eq 0 ] || exit 1
say "unpacked, started and closed; every DLL it loaded came from the zip or from Windows"
