#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows program, korvane.exe, under Wine on the Windows platform plugin, driven and
# read from outside on an X server of its own (Xvfb) under a window manager (jwm), as
# the Linux program is by tests/desktop/x_server_test.sh:
#
#   - the window maps and paints the layout's colours at every probe point of
#     tests/tables/colour_probes.txt;
#   - a club length typed for the 1 iron refills the club lengths below it, and then
#     CALCULATE fills the sheet: after each, every box shows the text that the Linux
#     replayer's dump gives for the same edits.
#
#   windows_program_test.sh PROGRAM NATIVE_REPLAY TABLES
#
# PROGRAM starts korvane.exe under Wine (a launcher of the build); NATIVE_REPLAY is the
# Linux build's sheet_replay; TABLES the folder of the tables the window tests share.
# The texts are read as a user would copy them: the boxes are walked in the tab order
# (TABLES/tab_order.txt) with Tab, and each box's text is selected and copied
# (Ctrl+A, Ctrl+C), which Wine hands on to the X clipboard, where xclip reads it.
#
# Run it in a directory of its own: the screenshots and the logs of the last run are
# left there. One line per failed check, exit 1 when any failed; everything started is
# stopped on every way out, and every wait has a limit.

set -uo pipefail

lib=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)
# shellcheck source=tests/lib/program_run.sh
. "$lib/program_run.sh"
program_run_arguments "PROGRAM NATIVE_REPLAY TABLES" "$@"
native_replay=$2
# The tables of the call, for the libraries too (main_window.sh reads the places of the
# window's controls from them).
export KORVANE_TEST_TABLES=$3
check_name=windows_program
# shellcheck source=tests/lib/main_window.sh
. "$lib/main_window.sh"

[ -x "$native_replay" ] || die "the Linux replayer $native_replay is not there; build it first"
require_tools Xvfb xauth mcookie xdotool xprop xwininfo xclip import convert jwm timeout

x_server_plain_session
# The Windows program takes the Windows platform plugin, whatever reaches it.
unset QT_QPA_PLATFORM

# Seconds allowed for each thing waited for. Wine's first window in a prefix takes a few
# seconds on a loaded machine; the rest well under one. How long anything took is never
# checked.
server_timeout=15
window_timeout=90
paint_timeout=20
copy_timeout=10

clipboard_pid=
kept_files=(window-at-start.png after-typing.png after-calculate.png texts-after-typing.txt
  texts-after-calculate.txt jwm.log)
# shellcheck disable=SC2317  # run by the EXIT trap
stop_helpers() {
  x_server_stop_process "$clipboard_pid" xclip
}
program_run_begin

x_server_start "$run" "$server_timeout" || die "no X server to run the program on"
display_ready=yes

# shellcheck source=tests/lib/x_server_screen.sh
. "$lib/x_server_screen.sh"

# A window manager that only manages, as the Linux desktop tests run under.
x_server_start_window_manager "$run" "$server_timeout" || die "no window manager to run the program under"

start_program
locate_client_area
screenshot_painted "$run/window-at-start.png"

# The colours: every probe point of the table shared with the Linux and the web tests.
check_probes() {
  local shot=$1 name point colour names=() points=() wanted=() seen=() i
  local x y
  while IFS='|' read -r name point colour; do
    read -r x y <<<"$point"
    names+=("$name")
    points+=("$x,$y")
    # #rrggbb as R,G,B
    wanted+=("$((16#${colour:1:2})),$((16#${colour:3:2})),$((16#${colour:5:2}))")
  done < <(tables_read colour_probes.txt)
  [ ${#points[@]} -gt 0 ] || die "no probe points in $KORVANE_TEST_TABLES/colour_probes.txt"
  mapfile -t seen < <(colours_at "$shot" "${points[@]}")
  for i in "${!points[@]}"; do
    if [ "${seen[i]:-}" != "${wanted[i]}" ]; then
      fail "${names[i]} at client ${points[i]}: expected (${wanted[i]}), found (${seen[i]:-nothing})"
    fi
  done
  say "${#points[@]} probe points looked at"
}
check_probes "$run/window-at-start.png"

mapfile -t tab_order < <(tables_read tab_order.txt)
[ ${#tab_order[@]} -gt 0 ] || die "no tab order in $KORVANE_TEST_TABLES/tab_order.txt"

# What the Linux replayer's dump says for a scenario, as "NAME TEXT" lines with the
# names of the tab order (Text1(0) for the dump's Text1[0]); buttons left out.
expected_texts() {
  printf '%s\ndump\n' "$1" >"$run/scenario.txt"
  "$native_replay" "$run/scenario.txt" >"$run/dump.txt" 2>"$run/replay.log" ||
    die "the Linux replayer failed on $run/scenario.txt: $(cat "$run/replay.log")"
  sed -n 's/^\(Text[0-9]*\)\[\([0-9]*\)\] "\(.*\)"$/\1(\2) \3/p; s/^\(Text[0-9]*\) "\(.*\)"$/\1 \2/p' \
    "$run/dump.txt"
}

# Something that no box shows, owned by xclip until the program takes the clipboard.
sentinel="not copied from the program"
copy_focused_box() {
  x_server_stop_process "$clipboard_pid" xclip
  printf '%s' "$sentinel" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
  clipboard_pid=$!
  local deadline=$((SECONDS + copy_timeout)) text
  until [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$sentinel" ]; do
    [ $SECONDS -lt $deadline ] || die "xclip could not take the clipboard"
    sleep 0.05
  done
  xdotool key --clearmodifiers ctrl+a ctrl+c || die "xdotool could not copy"
  # An empty box copies nothing: the clipboard keeps the sentinel. A box with a text
  # gives it within the limit.
  deadline=$((SECONDS + ${1:-$copy_timeout}))
  while :; do
    text=$(xclip -o -selection clipboard 2>/dev/null)
    if [ "$text" != "$sentinel" ]; then
      printf '%s' "$text"
      return
    fi
    [ $SECONDS -lt $deadline ] || return
    sleep 0.05
  done
}

# A click into the club length of the 1 iron, the first stop of the tab order, puts the
# keyboard focus there.
click_first_box() {
  local place
  place=$(on_screen "$(cell 1 0)")
  place=${place#*+}
  xdotool mousemove --sync $((${place%+*} + 20)) $((${place#*+} + 12)) click 1 ||
    die "xdotool could not click into the club length of the 1 iron"
}

# walk_and_compare WHAT SCENARIO: from the club length of the 1 iron, every stop of the
# tab order; each box's copied text must be the dump's for the same edits.
walk_and_compare() {
  local what=$1 scenario=$2 line name expected shown wait mismatches=0
  local -A dump=()
  # The text is all after the first blank, blanks of its own included.
  while IFS= read -r line; do
    dump[${line%% *}]=${line#* }
  done < <(expected_texts "$scenario")
  click_first_box
  : >"$run/texts-$what.txt"
  for name in "${tab_order[@]}"; do
    if [[ $name != Command* ]]; then
      [ -n "${dump[$name]+set}" ] || die "the dump has no $name"
      expected=${dump[$name]}
      # Waiting for an empty box's copy is waiting for nothing: a short look suffices.
      wait=$copy_timeout
      [ -n "$expected" ] || wait=1
      shown=$(copy_focused_box "$wait")
      # Now and then Wine's clipboard misses a copy made right after it took the X
      # clipboard over; a box whose text did not come is copied once more.
      if [ -z "$shown" ] && [ -n "$expected" ]; then
        shown=$(copy_focused_box "$wait")
      fi
      printf '%s %s\n' "$name" "$shown" >>"$run/texts-$what.txt"
      if [ "$shown" != "$expected" ]; then
        fail "$what: $name shows '$shown', the Linux replayer's dump '$expected'"
        mismatches=$((mismatches + 1))
      fi
    fi
    xdotool key --clearmodifiers Tab || die "xdotool could not press Tab"
  done
  say "$what: $(grep -c . "$run/texts-$what.txt") boxes read, $mismatches differ from the dump"
}

# A new club length for the 1 iron, typed over the old one as a user does; with the
# length switch ON the club lengths below refill at once.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" ||
  die "xdotool could not give the window the keyboard focus"
click_first_box
if ! { xdotool key --clearmodifiers ctrl+a && xdotool type --delay 20 45; }; then
  die "xdotool could not type into the club length of the 1 iron"
fi
typed=$'set Text1[0] "4"\nset Text1[0] "45"'
walk_and_compare after-typing "$typed"
screenshot "$run/after-typing.png"

# CALCULATE: its button in the tab order, pressed with the space bar.
calculate_stop=-1
for i in "${!tab_order[@]}"; do
  [ "${tab_order[i]}" = Command2 ] && calculate_stop=$i
done
[ "$calculate_stop" -ge 0 ] || die "Command2 (CALCULATE) is not in the tab order"
click_first_box
for ((i = 0; i < calculate_stop; i++)); do
  xdotool key --clearmodifiers Tab || die "xdotool could not press Tab"
done
xdotool key --clearmodifiers space || die "xdotool could not press CALCULATE"
walk_and_compare after-calculate "$typed"$'\nclick Command2'
screenshot "$run/after-calculate.png"

kill -0 "$program_pid" 2>/dev/null || fail "the program exited during the test"
if [ $failures -gt 0 ]; then
  say "$failures check(s) failed; screenshots, the texts read and the logs are in $artifacts"
  exit 1
fi
