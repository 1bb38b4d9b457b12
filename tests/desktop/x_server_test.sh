#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program on an X server of its own (Xvfb), driven and looked at from outside,
# as the user and the window manager see it.
#
#   x_server_test.sh PROGRAM bare   no window manager: the colours the window paints at
#                                   known places, and a new club length for the 1 iron,
#                                   typed in, refilling the club lengths below it
#   x_server_test.sh PROGRAM jwm    under jwm: the window is kept off the task bar and
#                                   the pager, and can be neither maximized, minimized
#                                   nor resized
#
# Run it in a directory of its own: the screenshots, the window's properties and the
# logs of the last run are left there. It prints one line per failed check and exits 1
# when any failed; it stops at once, also with 1, when something it needs is missing or
# does not start, since nothing could be checked.
#
# The X server is the test's own (x_server.sh), on the first free display, so any number
# of these tests (and the developer's own displays) can run side by side. Everything
# started here is stopped on every way out, and every wait has a limit.

set -uo pipefail

lib=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)
# shellcheck source=tests/lib/program_run.sh
. "$lib/program_run.sh"
program_run_arguments "PROGRAM bare|jwm" "$@"
mode=$2
check_name=x_server
# shellcheck source=tests/lib/main_window.sh
. "$lib/main_window.sh"

tools=(Xvfb xauth mcookie xdotool xprop xwininfo import convert timeout)
if [ "$mode" = jwm ]; then
  tools+=(jwm)
fi
require_tools "${tools[@]}"

x_server_plain_session

# Seconds allowed for each thing waited for. Each takes well under a second here; the
# margin is for a loaded machine. How long anything took is never checked.
server_timeout=15
window_timeout=15
paint_timeout=10

kept_files=(sheet-before.png sheet-after.png window-under-jwm.png window-properties-under-jwm.txt
  jwm.log)
program_run_begin

x_server_start "$run" "$server_timeout" || die "no X server to run the program on"
display_ready=yes

# shellcheck source=tests/lib/x_server_screen.sh
. "$lib/x_server_screen.sh"

# Without a window manager: what the window paints, and what typing does.

# The colours of the window: its background, and the fills of a cell, of an input and of
# the set-start button, as the layout has them (main_window_fill). A fill is looked at
# on its first and its last pixel inside the frame, where no text reaches: a box one
# pixel off shows its frame there instead. The swing weights are empty at start; the
# inputs and the button carry text in their middle.
check_colours() {
  local shot=$1 what points fill point whats=() places=() wanted=() seen=() i
  while IFS='|' read -r what points fill; do
    for point in $points; do
      whats+=("$what")
      places+=("$point")
      wanted+=("$fill")
    done
  done <<END
window background|$background_point 0,$((client_height - 1)) $((client_width - 1)),$((client_height - 1))|$background
swing weight of the 1 iron|$(inside_corners "$(cell 5 0)")|$(main_window_fill 'Text5(0)')
swing weight of the lob wedge|$(inside_corners "$(cell 5 11)")|$(main_window_fill 'Text5(11)')
input Text16 (club length minus shaft length)|$(inside_corners "$(main_window_box Text16)")|$(main_window_fill Text16)
input Text15 (grip weight)|$(inside_corners "$(main_window_box Text15)")|$(main_window_fill Text15)
set-start button Command1|$(inside_corners "$(main_window_box Command1)" 1 2)|$(main_window_fill Command1)
END
  mapfile -t seen < <(colours_at "$shot" "${places[@]}")
  for i in "${!places[@]}"; do
    if [ "${seen[i]:-}" != "${wanted[i]}" ]; then
      fail "${whats[i]} at client ${places[i]}: expected (${wanted[i]}), found (${seen[i]:-nothing})"
    fi
  done
}

run_bare() {
  start_program
  locate_client_area
  local before=$run/sheet-before.png after=$run/sheet-after.png
  screenshot_painted "$before"
  check_colours "$before"

  # The keyboard focus starts in the club length of the 1 iron: with the window given the
  # focus, as a window manager would, typing goes there. Select all, type 45; with the
  # length switch ON the club lengths below refill at once (44.5, 44, ...).
  xdotool windowfocus --sync "$window" || die "xdotool could not give the window the keyboard focus"
  # Selecting the new length again marks the end of the keystrokes. The program handles
  # them in order, so once the selection shows and the lengths below have changed, it has
  # handled and drawn everything typed. (The selection of the old length shows only
  # before 4 is typed, while the lengths below are still the old ones.)
  if ! { xdotool key ctrl+a && xdotool type --delay 20 45 && xdotool key ctrl+a; }; then
    die "xdotool could not type"
  fi

  local row lengths=() heads=()
  for row in $(seq 0 11); do
    lengths+=("$(inside "$(cell 1 "$row")")")
    heads+=("$(inside "$(cell 2 "$row")")")
  done
  local lengths_before=() heads_before=() lengths_after=() heads_after=()
  digests_into lengths_before "$before" "${lengths[@]}"
  digests_into heads_before "$before" "${heads[@]}"

  local selected=no deadline=$((SECONDS + paint_timeout))
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$after"
    digests_into lengths_after "$after" "${lengths[@]}"
    if has_colour "$after" "${lengths[0]}" "$selection_fill"; then
      selected=yes
      [ "${lengths_after[1]}" != "${lengths_before[1]}" ] && break
    fi
    sleep 0.2
  done
  if [ $selected = no ]; then
    die "the club length of row 0 never showed its text selected ($selection_fill) within ${paint_timeout}s: the keystrokes did not reach it; is the focus there at start?"
  fi
  digests_into heads_after "$after" "${heads[@]}"

  # The club lengths of the 2 iron to the lob wedge follow the new length of the 1 iron;
  # the head weights do not depend on it and stay as they were.
  local unchanged=() changed=()
  for row in $(seq 1 11); do
    [ "${lengths_after[row]}" = "${lengths_before[row]}" ] && unchanged+=("$row")
  done
  for row in $(seq 0 11); do
    [ "${heads_after[row]}" != "${heads_before[row]}" ] && changed+=("$row")
  done
  if [ ${#unchanged[@]} -gt 0 ]; then
    fail "after typing 45 as the club length of row 0, the club lengths of rows ${unchanged[*]} look as before: not refilled"
  fi
  if [ ${#changed[@]} -gt 0 ]; then
    fail "after typing 45 as the club length of row 0, the head weights of rows ${changed[*]} look different"
  fi
}

# Under jwm: what the window manager makes of the window.

# Whether a property of the window matches an extended regular expression, as xprop
# prints it: "NAME(TYPE) = VALUE".
window_property_is() {
  xprop -id "$window" "$1" 2>/dev/null | grep -Eq "$2"
}

window_viewable() {
  xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'
}

run_jwm() {
  x_server_start_window_manager "$run" "$server_timeout" || die "no window manager to run the program under"

  start_program
  # jwm publishes the actions it allows once it has taken the window in.
  wait_until "$window_timeout" "jwm did not publish _NET_WM_ALLOWED_ACTIONS for the window" \
    window_property_is _NET_WM_ALLOWED_ACTIONS ' = '

  # Until jwm writes the window's _NET_WM_STATE itself, the property holds what the
  # program put there, even what it put there too late for jwm to read. jwm writes it
  # from what it knows of the window when it activates the window, as a task bar asks it
  # to. The window is then sent to desktop 2 and back: jwm handles requests in order, so
  # once the window is on desktop 2, the activation has been handled.
  xdotool windowactivate "$window" set_desktop_for_window "$window" 1 ||
    die "xdotool could not ask jwm to activate the window and move it to desktop 2"
  wait_until "$window_timeout" "jwm did not move the window to desktop 2" \
    window_property_is _NET_WM_DESKTOP ' = 1$'
  xdotool set_desktop_for_window "$window" 0 ||
    die "xdotool could not ask jwm to move the window back to desktop 1"
  wait_until "$window_timeout" "jwm did not move the window back to desktop 1" \
    window_property_is _NET_WM_DESKTOP ' = 0$'
  wait_until "$window_timeout" "the window did not show again on desktop 1" window_viewable

  local properties
  properties=$(xprop -id "$window") || die "xprop cannot read the window's properties"
  printf '%s\n' "$properties" >"$run/window-properties-under-jwm.txt"

  # Off the task bar and the pager: jwm knew these states from when the window was first
  # shown.
  local state atom missing=() allowed=()
  state=$(grep '^_NET_WM_STATE(ATOM)' <<<"$properties")
  for atom in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
    grep -qw "$atom" <<<"$state" || missing+=("$atom")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    fail "the window's _NET_WM_STATE as jwm keeps it lacks ${missing[*]}: ${state:-no such property}"
  fi

  # A fixed window with a close button only: jwm offers to close it and to move it, but
  # not to maximize, minimize or resize it, nor to make it full screen.
  local actions
  actions=$(grep '^_NET_WM_ALLOWED_ACTIONS' <<<"$properties")
  missing=()
  for atom in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_MINIMIZE \
    _NET_WM_ACTION_RESIZE _NET_WM_ACTION_FULLSCREEN; do
    grep -qw "$atom" <<<"$actions" && allowed+=("$atom")
  done
  for atom in _NET_WM_ACTION_CLOSE _NET_WM_ACTION_MOVE; do
    grep -qw "$atom" <<<"$actions" || missing+=("$atom")
  done
  local wrong=()
  [ ${#allowed[@]} -gt 0 ] && wrong+=("allows ${allowed[*]}")
  [ ${#missing[@]} -gt 0 ] && wrong+=("does not allow ${missing[*]}")
  if [ ${#wrong[@]} -gt 0 ]; then
    fail "jwm ${wrong[0]}${wrong[1]:+ and ${wrong[1]}} on the window: $actions"
  fi

  # What the fixed size rests on: the window's size hints, minimum = maximum = its size.
  local minimum maximum size
  measure_window
  size="$window_width by $window_height"
  minimum=$(sed -n 's/^[[:space:]]*program specified minimum size: //p' <<<"$properties")
  maximum=$(sed -n 's/^[[:space:]]*program specified maximum size: //p' <<<"$properties")
  if [ "$minimum" != "$size" ] || [ "$maximum" != "$size" ]; then
    fail "the window's WM_NORMAL_HINTS give minimum size '${minimum:-none}' and maximum size '${maximum:-none}'; expected both $size, the window's size"
  fi

  # The window in its frame, for whoever reads the results.
  locate_client_area
  screenshot_painted "$run/window-under-jwm.png"
}

case $mode in
  bare) run_bare ;;
  jwm) run_jwm ;;
esac

# The program must have lived through all of it.
kill -0 "$program_pid" 2>/dev/null || fail "the program exited during the test"

if [ $failures -gt 0 ]; then
  say "$failures check(s) failed; screenshots and logs are in $artifacts"
  exit 1
fi
