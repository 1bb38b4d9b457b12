# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The real program on an X server of its own, printing on a print queue of its own
# (print_queue.sh): what the print tests share. Source it after setting check_name and
# kept_files (the files of the run kept in the working directory), then:
#
#   print_program_start PROGRAM   # the queue, the X server, the program, its window
#                                 # (print_program_servers_only=yes: not the program;
#                                 # print_program_launch then starts it, as often as
#                                 # needed)
#   print_program_type_into 6 4 8888
#   print_program_click_print
#
# Run in a directory of its own that user lp can enter (the print filters run as lp and
# read from below it). Exits 77, which CTest counts as a skip, when not root: the
# private print server cannot run otherwise. Everything started is stopped on every way
# out, and every wait has a limit.

# shellcheck source=tests/lib/program_run.sh
. "$(dirname "${BASH_SOURCE[0]}")/program_run.sh"
# shellcheck source=tests/lib/print_queue.sh
. "$(dirname "${BASH_SOURCE[0]}")/print_queue.sh"
# shellcheck source=tests/lib/main_window.sh
. "$(dirname "${BASH_SOURCE[0]}")/main_window.sh"

x_server_plain_session

# Seconds allowed for each thing waited for; the margin is for a loaded machine. How
# long anything took is never checked.
server_timeout=15
window_timeout=15
paint_timeout=10

# Processes a test stopped with SIGSTOP: resumed on every way out.
stopped_pids=()
# Helpers a test started in the background (a proxy, say): stopped on every way out.
helper_pids=()
# The print server the program is given, when not the queue's own (CUPS_SERVER).
program_cups_server=

kept_files+=(cups-error_log)
# shellcheck disable=SC2317  # run by the EXIT trap
stop_helpers() {
  local pid
  # A stopped server cannot be stopped in turn: it would not act on the signal.
  for pid in "${stopped_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
  done
  for pid in "${helper_pids[@]}"; do
    x_server_stop_process "$pid" helper
  done
  print_queue_stop
}
# shellcheck disable=SC2317  # run by the EXIT trap
collect_files() {
  # The scheduler's log tells why a job gave no PDF.
  [ -e "$run/print_queue/log/error_log" ] && mv -f "$run/print_queue/log/error_log" "$run/cups-error_log"
  return 0
}

# print_program_start PROGRAM
#
# Starts the private print queue (its PDF printer the default), the X server and the
# program, and waits until the window has painted. Sets window, window_x, window_y,
# window_width, window_height and menu_height.
print_program_start() {
  # Where the test takes more arguments, it checks them itself.
  program_run_arguments PROGRAM "$1"
  # Checked before anything is made in the working directory, which a user other than
  # root may not be able to write to; print_queue_start says the same.
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the private print server needs root (cupsd and the cups-pdf backend only run as root)" >&2
    exit "$PRINT_QUEUE_SKIP"
  fi
  require_tools Xvfb xauth mcookie xdotool xprop xwininfo import convert compare timeout pdfinfo \
    pdftoppm pdfimages cupsreject cupsaccept

  program_run_begin
  # mktemp makes the run's directory 0700; the print filters, running as lp, must get in.
  chmod 755 "$run" || die "cannot open $run to user lp"

  # First the printer, so that the program, started afterwards, finds it: this exports
  # CUPS_SERVER and the rest of the client environment that keeps the program away from
  # any other print server and printer.
  print_queue_start "$run" || die "the private print queue did not start"
  x_server_start "$run" "$server_timeout" || die "no X server to run the program on"
  display_ready=yes
  [ -n "${print_program_servers_only:-}" ] || print_program_launch
}

# print_program_launch
#
# Starts the program (again) on the running queue and X server, and waits until its
# window has painted; its output goes to $run/program.log. Sets what
# print_program_start says. A test that puts something between the program and the
# queue starts it in print_program_before_start, and sets program_cups_server.
print_program_launch() {
  if declare -F print_program_before_start >/dev/null; then
    print_program_before_start
  fi
  CUPS_SERVER=${program_cups_server:-$CUPS_SERVER} "$program" >"$run/program.log" 2>&1 &
  program_pid=$!
  window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
    die "the program's window did not show as it should"
  main_window_measure "$window" || die "the window is not laid out as it should be"
  say "window ${window_width}x${window_height} at $window_x,$window_y, menu bar ${menu_height} px high"
  main_window_wait_painted "$window" "$run/window-at-start.png" "$paint_timeout" "$run/import.log" ||
    die "the window did not paint"
}

# A picture of the whole window, its menu bar included.
print_program_shot() {
  main_window_shot "$window" "$1" "$run/import.log" || die "no picture of the window"
}

# The box of cell (COLUMN 1-8, ROW 0-11) in the window's picture, as WIDTHxHEIGHT+X+Y:
# its box in the client area (main_window_box), below the menu bar.
cell_box() {
  local box
  box=$(main_window_box "Text$1($2)") || die "no box for cell $1,$2"
  local size=${box%%+*} place=${box#*+}
  echo "$size+${place%+*}+$((menu_height + ${place#*+}))"
}

# print_program_type_into COLUMN ROW TEXT
#
# Clicks into the cell, selects its text and types TEXT over it, as a user does.
print_program_type_into() {
  local box
  box=$(cell_box "$1" "$2")
  local place=${box#*+}
  xdotool mousemove --sync $((window_x + ${place%+*} + 20)) $((window_y + ${place#*+} + 12)) click 1 &&
    xdotool key --clearmodifiers ctrl+a && xdotool type --delay 20 "$3" ||
    die "xdotool could not type into cell $1,$2"
}

# print_program_wait_change PICTURE BOX TIMEOUT
#
# Waits until the window, in BOX, no longer looks as in PICTURE; leaves the new picture
# in PICTURE.new.png. Returns 1 when it did not change within TIMEOUT seconds.
print_program_wait_change() {
  local before=$1 box=$2 deadline=$((SECONDS + $3)) differing
  while :; do
    print_program_shot "$before.new.png"
    differing=$(compare -metric AE <(convert "$before" -crop "$box" +repage png:-) \
      <(convert "$before.new.png" -crop "$box" +repage png:-) null: 2>&1) || true
    [ "${differing%% *}" != 0 ] && return 0
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

print_program_click_print() {
  main_window_click_print || die "PRINT was not clicked"
}

# The visible windows titled KORVANE: the main window, and the message box that says
# the sheet was not printed.
korvane_windows() {
  main_window_titled_korvane
}

# The message box, once it shows; returns 1 when none shows within TIMEOUT seconds.
print_program_wait_message() {
  local deadline=$((SECONDS + $1)) id
  while :; do
    for id in $(korvane_windows); do
      [ "$id" != "$window" ] && echo "$id" && return 0
    done
    kill -0 "$program_pid" 2>/dev/null || die "the program exited"
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# Every visible window with a title, for a failure that shows something unexpected.
show_windows() {
  local id
  say "windows shown:"
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "    $id $(xdotool getwindowname "$id" 2>/dev/null)" >&2
  done
}
