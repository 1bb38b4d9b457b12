# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The program's main window seen from outside, on an X server of x_server.sh at 96 dpi:
# its size, where its controls are and what fills them, whether it has painted, where
# PRINT is, the windows the program shows, and what a click on PRINT printed; for the
# window and print tests and the package check, which click PRINT in it. Source it
# after x_server.sh (and print_queue.sh, for what was printed), then:
#
#   main_window_measure "$window" || exit 1   # sets window_x, ..., menu_height
#   main_window_wait_painted "$window" "$run/window-at-start.png" 10 || exit 1
#   main_window_click_print || exit 1
#   box=$(main_window_box 'Text1(0)') || exit 1   # 41x25+256+32
#
# Every function returns non-zero with a message on stderr rather than exiting, so the
# calling script decides what a failure means; every wait has a limit.
#
# Needs: xdotool, xwininfo, import and convert (imagemagick).

# shellcheck source=tests/lib/tables.sh
. "$(dirname "${BASH_SOURCE[0]}")/tables.sh"

_main_window_say() {
  echo "main_window: $*" >&2
}

# The main window at 96 dpi as the layout (layout/form_layout.h, form_layout.cpp) lays
# it out, from tests/tables/control_places.txt: each control's box, WIDTHxHEIGHT+LEFT+TOP
# in pixels from the top-left corner of the client area, and the colour that fills it,
# R,G,B (as main_window_colour_at gives a pixel's); the client area's size, and its bare
# background.
declare -gA main_window_boxes=() main_window_fills=()
main_window_client_width=
main_window_client_height=
main_window_background=
# A point of the client area away from every box, where the bare background shows.
main_window_background_point=200,10

_main_window_read_places() {
  local rows name place fill left top width height box
  rows=$(tables_read control_places.txt) || return 1
  while IFS='|' read -r name place fill; do
    read -r left top width height <<<"$place"
    if [[ ! "$left $top $width $height" =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] ||
      [[ ! $fill =~ ^#[0-9a-fA-F]{6}$ ]]; then
      _main_window_say "control_places.txt: '$name|$place|$fill' is no control's box and fill"
      return 1
    fi
    main_window_boxes[$name]=${width}x$height+$left+$top
    main_window_fills[$name]=$((16#${fill:1:2})),$((16#${fill:3:2})),$((16#${fill:5:2}))
  done <<<"$rows"
  if [ -z "${main_window_boxes[client area]+set}" ]; then
    _main_window_say "control_places.txt has no client area"
    return 1
  fi
  box=${main_window_boxes[client area]}
  read -r main_window_client_width main_window_client_height _ <<<"${box//[x+]/ }"
  main_window_background=${main_window_fills[client area]}
}
_main_window_read_places

# main_window_box CONTROL
#
# The box of a control (Text1(0), Text16, Command1 ...) in the client area, as
# WIDTHxHEIGHT+LEFT+TOP.
main_window_box() {
  if [ -z "${main_window_boxes[$1]+set}" ]; then
    _main_window_say "tests/tables/control_places.txt has no $1"
    return 1
  fi
  echo "${main_window_boxes[$1]}"
}

# main_window_fill CONTROL
#
# The colour that fills a control, as R,G,B.
main_window_fill() {
  if [ -z "${main_window_fills[$1]+set}" ]; then
    _main_window_say "tests/tables/control_places.txt has no $1"
    return 1
  fi
  echo "${main_window_fills[$1]}"
}

# main_window_measure WINDOW
#
# Sets window_x, window_y, window_width, window_height (x_server_window_geometry) and
# menu_height. Fails when the window is not laid out for 96 dpi: as wide as the client
# area of the table, with that client area below a menu bar.
main_window_measure() {
  x_server_window_geometry "$1" || return 1
  menu_height=$((window_height - main_window_client_height))
  if [ "$window_width" -ne "$main_window_client_width" ] || [ "$menu_height" -le 0 ] ||
    [ "$menu_height" -gt 40 ]; then
    _main_window_say "the window is ${window_width}x${window_height}; expected" \
      "${main_window_client_width} wide, with a client area of" \
      "${main_window_client_width}x${main_window_client_height} below a menu bar"
    return 1
  fi
}

# main_window_colour_at IMAGE X Y
#
# The colour of a pixel of an image, as "R,G,B".
main_window_colour_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# main_window_shot WINDOW PICTURE [LOG]
#
# A picture of the whole window, its menu bar included; import's messages go to LOG.
main_window_shot() {
  if ! import -window "$1" "$2" 2>>"${3:-/dev/null}"; then
    _main_window_say "import could not take a picture of the window"
    return 1
  fi
}

# main_window_wait_painted WINDOW PICTURE TIMEOUT [LOG]
#
# The window is shown before the program has drawn into it, and a click that early
# could be lost: takes pictures into PICTURE until the window has painted its
# background, for up to TIMEOUT seconds. Uses menu_height (main_window_measure).
main_window_wait_painted() {
  local window=$1 shot=$2 timeout=$3 log=${4:-/dev/null} seen deadline=$((SECONDS + $3))
  local x=${main_window_background_point%,*} y=${main_window_background_point#*,}
  while :; do
    main_window_shot "$window" "$shot" "$log" || return 1
    seen=$(main_window_colour_at "$shot" "$x" $((menu_height + y)))
    [ "$seen" = "$main_window_background" ] && return 0
    if [ $SECONDS -ge "$deadline" ]; then
      _main_window_say "the window did not paint its background ($main_window_background) at" \
        "client $main_window_background_point within ${timeout}s; last seen ($seen)"
      return 1
    fi
    sleep 0.2
  done
}

# main_window_click_print
#
# The menu bar has no submenus: PRINT is its first item, at its left end, and a click on
# it prints at once. 12 px in from the left and halfway down the bar is on its caption.
# The pointer goes there from a pixel aside: a synchronous move to where the pointer
# already is waits for a motion that never comes. Uses window_x, window_y and
# menu_height (main_window_measure).
main_window_click_print() {
  local x=$((window_x + 12)) y=$((window_y + menu_height / 2))
  if ! xdotool mousemove $((x + 1)) "$y" mousemove --sync "$x" "$y" click 1; then
    _main_window_say "xdotool could not click PRINT"
    return 1
  fi
}

# The visible windows titled KORVANE: the main window, and the message box that says the
# sheet was not printed.
main_window_titled_korvane() {
  xdotool search --onlyvisible --name '^KORVANE$' 2>/dev/null
}

# main_window_wait_printed SINCE_FILE TIMEOUT PROGRAM_PID
#
# After a click on PRINT, with the program printing on the private queue of
# print_queue.sh: waits up to TIMEOUT seconds for the PDF of the job, newer than
# SINCE_FILE, and prints its path. Gives up at once when the program shows its message
# box instead (returns 2) or exits (returns 3); returns 1 when no PDF came within
# TIMEOUT, with the queue's state on stderr.
main_window_wait_printed() {
  local since=$1 timeout=$2 pid=$3 deadline=$((SECONDS + $2))
  while :; do
    print_queue_wait_pdf "$since" 1 2>/dev/null && return 0
    if [ "$(main_window_titled_korvane | wc -l)" -gt 1 ]; then
      _main_window_say "the program showed its message box instead of printing"
      return 2
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      _main_window_say "the program exited after PRINT was clicked"
      return 3
    fi
    if [ $SECONDS -ge "$deadline" ]; then
      print_queue_wait_pdf "$since" 1 && return 0
      _main_window_say "no PDF was printed within ${timeout}s of clicking PRINT"
      return 1
    fi
  done
}
