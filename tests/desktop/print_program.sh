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

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=x_server.sh
. "$here/x_server.sh"
# shellcheck source=print_queue.sh
. "$here/print_queue.sh"
# shellcheck source=check_report.sh
. "$here/check_report.sh"

x_server_plain_session

# Seconds allowed for each thing waited for; the margin is for a loaded machine. How
# long anything took is never checked.
server_timeout=15
window_timeout=15
paint_timeout=10

# The main window at 96 dpi as windows/form_layout.cpp lays it out: a client area of
# 631 x 366 px below the menu bar; cell (column n, row r) at 256 + 48 (n - 1),
# 32 + 24 r, 41 x 25 px.
client_width=631
client_height=366
background=0,128,128
# Bare window background, away from every box, in the client area.
background_point=200,10

artifacts=$PWD
run=
program=
program_pid=
display_ready=
# Processes a test stopped with SIGSTOP: resumed on every way out.
stopped_pids=()

# shellcheck source=program_run.sh
. "$here/program_run.sh"
kept_files+=(cups-error_log)
# shellcheck disable=SC2317  # run by the EXIT trap
stop_helpers() {
  local pid
  # A stopped server cannot be stopped in turn: it would not act on the signal.
  for pid in "${stopped_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
  done
  x_server_stop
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
  program=$1
  if [ -z "$program" ]; then
    echo "usage: $0 PROGRAM" >&2
    exit 2
  fi
  [ -x "$program" ] || die "the program $program does not exist or cannot be run"
  # Checked before anything is made in the working directory, which a user other than
  # root may not be able to write to; print_queue_start says the same.
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the private print server needs root (cupsd and the cups-pdf backend only run as root)" >&2
    exit "$PRINT_QUEUE_SKIP"
  fi
  require_tools Xvfb xauth mcookie xdotool xprop xwininfo import convert compare timeout pdfinfo \
    pdftoppm pdfimages cupsreject cupsaccept

  program_run_end_on_exit

  # What one run writes while it runs, so that a second run at the same moment has its
  # own. mktemp makes it 0700; the print filters, running as lp, must get in.
  run=$(mktemp -d "$artifacts/run.XXXXXX") || die "cannot make a directory in $artifacts"
  chmod 755 "$run" || die "cannot open $run to user lp"
  export XDG_RUNTIME_DIR=$run/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR" || die "cannot make $XDG_RUNTIME_DIR"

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
# print_program_start says.
print_program_launch() {
  "$program" >"$run/program.log" 2>&1 &
  program_pid=$!
  window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
    die "the program's window did not show as it should"
  x_server_window_geometry "$window" || die "cannot tell where the window is"
  menu_height=$((window_height - client_height))
  if [ "$window_width" -ne "$client_width" ] || [ "$menu_height" -le 0 ] || [ "$menu_height" -gt 40 ]; then
    die "the window is ${window_width}x${window_height}; expected ${client_width} wide, with a client area of ${client_width}x${client_height} below a menu bar"
  fi
  say "window ${window_width}x${window_height} at $window_x,$window_y, menu bar ${menu_height} px high"

  # It is shown before the program has drawn into it, and a click that early could be
  # lost: pictures until it has painted its background.
  local shot=$run/window-at-start.png seen deadline=$((SECONDS + paint_timeout))
  while :; do
    print_program_shot "$shot"
    seen=$(colour_at "$shot" "${background_point%,*}" $((menu_height + ${background_point#*,})))
    [ "$seen" = "$background" ] && break
    [ $SECONDS -lt $deadline ] ||
      die "the window did not paint its background ($background) at client $background_point within ${paint_timeout}s; last seen ($seen)"
    sleep 0.2
  done
}

# A picture of the whole window, its menu bar included.
print_program_shot() {
  import -window "$window" "$1" 2>>"$run/import.log" || die "import could not take a picture of the window"
}

# The colour of a pixel of an image, as "R,G,B".
colour_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# The box of cell (COLUMN 1-8, ROW 0-11) in the window's picture, as WIDTHxHEIGHT+X+Y.
cell_box() {
  echo "41x25+$((256 + 48 * ($1 - 1)))+$((menu_height + 32 + 24 * $2))"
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

# The menu bar has no submenus: PRINT is its first item, at its left end, and a click on
# it prints at once. 12 px in from the left and halfway down the bar is on its caption.
print_program_click_print() {
  xdotool mousemove --sync $((window_x + 12)) $((window_y + menu_height / 2)) click 1 ||
    die "xdotool could not click PRINT"
}

# The visible windows titled KORVANE: the main window, and the message box that says
# the sheet was not printed.
korvane_windows() {
  xdotool search --onlyvisible --name '^KORVANE$' 2>/dev/null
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
