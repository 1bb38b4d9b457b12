#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows installer as a user meets it, in a fresh Wine prefix of its own on an X
# server of its own:
#
#   tests/windows_release/installer_test.sh SETUP_EXE [SCREENSHOT]
#
# installs silently (SETUP_EXE /S); checks the program's files, its Start-menu entry and
# its entry in the installed programs list; starts the installed korvane.exe on the
# Windows platform until its main window shows (SCREENSHOT, when given, receives a
# picture of the screen then); closes it, which it must survive with status 0; then
# uninstalls silently (uninstall.exe /S) and checks that no file, no Start-menu entry
# and no registry key of it is left.
#
# Environment: WINE64 and WINESERVER name Wine's loader and server (Debian's
# /usr/lib/wine/wine64 and the wineserver beside it unless set); KEEP_RUN=1 keeps the
# run's directory (the prefix, the logs) and says where it is.
#
# Prints one line per failed check and exits 1 when any failed, 2 on a wrong call; stops
# at once when something the later checks depend on does not work. Every wait has a
# generous limit; how long anything took is never checked.

set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -f "$1" ]; then
  echo "usage: $0 SETUP_EXE [SCREENSHOT]" >&2
  exit 2
fi
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
screenshot=${2:-}
# The version the installer should register, from its name: korvane-VERSION-setup.exe.
version=$(basename "$setup")
version=${version#korvane-}
version=${version%-setup.exe}

check_name=installer_test
# shellcheck source=tests/lib/check_report.sh
. "$here/../lib/check_report.sh"
# shellcheck source=tests/lib/x_server.sh
. "$here/../lib/x_server.sh"
# shellcheck source=tests/lib/wine_session.sh
. "$here/../lib/wine_session.sh"
require_tools Xvfb xauth mcookie xprop xdotool timeout strings

window_timeout=120
close_timeout=60
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane'

wine_session_begin_run installer

wine_session_start "$run" || die "no Wine prefix to install into"

# Installed silently, as an administrator would roll it out: no page is shown, so the
# installer ends by itself.
wine_session_run "$setup" /S >"$run/setup.log" 2>&1 || die "$(basename "$setup") /S failed with status $?"
wine_session_wait_idle || die "the installer did not finish"

# Where it went: the folder the installed programs list names, which must be the user's
# own programs folder, needing no administrator.
installed_list=$(wine_session_run reg query "$uninstall_key" 2>/dev/null | tr -d '\r')
[ -n "$installed_list" ] || die "no entry $uninstall_key in the installed programs list"
registered() {
  sed -n "s/^ *$1 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p" <<<"$installed_list"
}
local_app_data=$(wine_session_folder LOCALAPPDATA) || die "no %LOCALAPPDATA% in the prefix"
install_location=$(registered InstallLocation)
install_location=${install_location#REG_SZ }
install_dir=$(wine_session_unix_path "$install_location") || die "no folder for '$install_location'"
[ "$install_dir" = "$local_app_data/Programs/Korvane" ] ||
  fail "installed into $install_dir, not %LOCALAPPDATA%\\Programs\\Korvane"
[ -d "$install_dir" ] || die "the installed folder $install_dir is missing"

# The installed programs list: what Windows' settings show of it and run to remove it.
# shellcheck disable=SC2016  # $install_location is expanded, the quotes are the value's
expected_values=(
  "DisplayName=REG_SZ Korvane"
  "DisplayIcon=REG_SZ $install_location\\korvane.exe,0"
  "DisplayVersion=REG_SZ $version"
  "Publisher=REG_SZ Arnvedt"
  "UninstallString=REG_SZ \"$install_location\\uninstall.exe\" _?=$install_location"
  "QuietUninstallString=REG_SZ \"$install_location\\uninstall.exe\" /S _?=$install_location"
  "URLInfoAbout=REG_SZ https://example.com/korvane/"
  "HelpLink=REG_SZ https://example.com/korvane/"
  "NoModify=REG_DWORD 0x1"
  "NoRepair=REG_DWORD 0x1"
)
for expected in "${expected_values[@]}"; do
  name=${expected%%=*}
  seen=$(registered "$name")
  [ "$seen" = "${expected#*=}" ] || fail "$name in the installed programs list is '$seen', not '${expected#*=}'"
done
# The day of the install: today's, or yesterday's when the install ran over midnight.
install_date=$(registered InstallDate)
if [ "$install_date" != "REG_SZ $(date +%Y%m%d)" ] && [ "$install_date" != "REG_SZ $(date -d yesterday +%Y%m%d)" ]; then
  fail "InstallDate in the installed programs list is '$install_date', not today's date as YYYYMMDD"
fi
estimated=$(registered EstimatedSize)
if ! [[ $estimated =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] || [ $((${estimated#REG_DWORD })) -le 1024 ]; then
  fail "EstimatedSize in the installed programs list is '$estimated', not a size in KiB above 1 MiB"
fi

# The files a start needs, and the licences; everything installed is listed for the
# check after the uninstall.
for file in korvane.exe printing.dll Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
  platforms/qwindows.dll libstdc++-6.dll libwinpthread-1.dll licences/COPYING.txt \
  licences/README.txt uninstall.exe; do
  [ -s "$install_dir/$file" ] || fail "$file was not installed"
done
[ -n "$(find "$install_dir/fonts" -name '*.ttf' 2>/dev/null)" ] || fail "no font was installed in fonts/"
(cd "$install_dir" && find . -mindepth 1 | sort) >"$run/installed-files"

# The Start-menu entry, for the user who installed, starting the installed program.
start_menu=$(wine_session_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs
entry="$start_menu/Korvane.lnk"
if [ ! -s "$entry" ]; then
  fail "no Start-menu entry $entry"
elif ! grep -Fqx "$install_location\\korvane.exe" <<<"$(strings -a "$entry"; strings -a -e l "$entry")"; then
  fail "the Start-menu entry does not start the installed korvane.exe"
fi

# The installed program on the Windows platform, started from elsewhere, as the menu
# entry starts it.
(cd "$run" && exec "$WINE64" "$install_dir/korvane.exe") >"$run/program.log" 2>&1 &
program_pid=$!
window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
  { show_log "$run/program.log" "the program's output"; die "the installed program showed no window"; }
if [ -n "$screenshot" ]; then
  sleep 2  # for the picture only: the window paints after it maps
  import -window root "$screenshot" 2>/dev/null || fail "no picture of the screen in $screenshot"
fi
wine_session_close "$window" "$program_pid" "$close_timeout"
status=$?
program_pid=
[ $status -eq 0 ] || { show_log "$run/program.log" "the program's output"; fail "the installed program ended with status $status when closed"; }

# Silently removed again, as the README says. Started so, the uninstaller runs on from a
# copy of itself in a folder of its own in the temporary folder, and the first one ends
# at once: wait for the prefix to be idle. The copy, and its folder, go too.
temp_dir=$(wine_session_folder TEMP) || die "no %TEMP% in the prefix"
wine_session_run "$install_dir/uninstall.exe" /S >"$run/uninstall.log" 2>&1 || fail "uninstall.exe /S failed with status $?"
wine_session_wait_idle || die "the uninstaller did not finish"
left=$(cd "$temp_dir" && find . -mindepth 1 -maxdepth 1 -name '~nsu*' | tr '\n' ' ')
[ -z "$left" ] || fail "the uninstaller left $left in %TEMP%"

if [ -e "$install_dir" ]; then
  left=$(cd "$install_dir" && find . -mindepth 1 | sort | head -n 20)
  fail "the installed folder is still there${left:+, with: $(tr '\n' ' ' <<<"$left")}"
fi
while read -r file; do
  [ ! -e "$install_dir/$file" ] || fail "$file is still installed"
done <"$run/installed-files"
[ ! -e "$entry" ] || fail "the Start-menu entry is still there"
if wine_session_run reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "$uninstall_key is still in the registry"
fi

[ $failures -eq 0 ] || exit 1
say "installed, started, closed and removed without a trace"
