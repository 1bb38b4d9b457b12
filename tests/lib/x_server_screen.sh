# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The main window of the program as the window tests (tests/desktop/x_server_test.sh,
# tests/desktop_wine/windows_program_test.sh) look at it on the screen: where its boxes
# are and what fills them, the window found and measured, and screenshots read pixel by
# pixel. Source it after x_server.sh, check_report.sh and main_window.sh, whose size and
# colours of the window it uses; it uses the test's program, run, window_timeout and
# paint_timeout, and start_program sets program_pid and window.

# The main window at 96 dpi as main_window.sh has it from the layout, in pixels from the
# top-left corner of its client area: the window below the menu bar. Boxes are written
# WIDTHxHEIGHT+LEFT+TOP, points LEFT,TOP.
client_width=$main_window_client_width
client_height=$main_window_client_height

# Sheet cell of column n (1 = club length, 2 = head weight, ... 5 = swing weight) and
# row r (0 = 1 iron ... 11 = lob wedge); the rows overlap by 1 px.
cell() { main_window_box "Text$1($2)"; }

background=$main_window_background
# Bare window background, away from every box.
background_point=$main_window_background_point
# The toolkit's default colour behind selected text.
selection_fill='#308CC6'

# The parts of a box WxH+L+T, as "W H L T".
box_parts() {
  local box=$1
  local size=${box%%+*} place=${box#*+}
  echo "${size%x*} ${size#*x} ${place%+*} ${place#*+}"
}

# The first and the last pixel inside a box's frame, "LEFT,TOP RIGHT,BOTTOM". A text
# box's sunken frame is 2 px wide all round; a button's raised one is 1 px at the top
# and the left, 2 px at the bottom and the right.
inside_corners() {
  local width height left top
  read -r width height left top <<<"$(box_parts "$1")"
  local near=${2:-2} far=${3:-2}
  echo "$((left + near)),$((top + near)) $((left + width - far - 1)),$((top + height - far - 1))"
}

# The inside of a text box, within its frame.
inside() {
  local width height left top
  read -r width height left top <<<"$(box_parts "$1")"
  echo "$((width - 4))x$((height - 4))+$((left + 2))+$((top + 2))"
}

start_program() {
  "$program" >"$run/program.log" 2>&1 &
  program_pid=$!
  window=$(x_server_find_window KORVANE "$window_timeout" "$run/program.log") ||
    die "the program's window did not show as it should"
}

# Sets window_x, window_y, window_width, window_height: where the window stands on the
# screen, without the frame a window manager puts round it.
measure_window() {
  x_server_window_geometry "$window" || die "cannot tell where the window is"
}

# The window must be laid out for 96 dpi (main_window_measure). Sets client_x and
# client_y, the client area's top-left corner on the screen.
locate_client_area() {
  main_window_measure "$window" || die "the window is not laid out as it should be"
  client_x=$window_x
  client_y=$((window_y + menu_height))
  say "window ${window_width}x${window_height} at $window_x,$window_y; client area at $client_x,$client_y"
}

# A client-area box, or point, as a box of the screenshot.
on_screen() {
  local width height left top
  if [[ $1 == *+* ]]; then
    read -r width height left top <<<"$(box_parts "$1")"
  else
    width=1 height=1 left=${1%,*} top=${1#*,}
  fi
  echo "${width}x$height+$((client_x + left))+$((client_y + top))"
}

# For each client-area point, a line "R,G,B" of its colour in a screenshot.
colours_at() {
  local shot=$1 point args=()
  shift
  for point in "$@"; do
    args+=('(' -clone 0 -crop "$(on_screen "$point")" +repage ')')
  done
  convert "$shot" "${args[@]}" -delete 0 -depth 8 \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]\n' info:
}

# Fills the array named ARRAY with a digest of the pixels of each client-area box in a
# screenshot: equal digests, equal pixels.
digests_into() {
  local -n into=$1
  local shot=$2 box args=()
  shift 2
  for box in "$@"; do
    args+=('(' -clone 0 -crop "$(on_screen "$box")" +repage ')')
  done
  mapfile -t into < <(convert "$shot" "${args[@]}" -delete 0 -format '%#\n' info:)
  [ ${#into[@]} -eq $# ] || die "convert could not read the boxes of $shot"
}

# Whether a client-area box of a screenshot has a pixel of the colour #RRGGBB.
has_colour() {
  convert "$1" -crop "$(on_screen "$2")" +repage -depth 8 -format %c histogram:info: |
    grep -qi "$3"
}

screenshot() {
  import -window root "$1" 2>>"$run/import.log" || die "import could not take a screenshot"
}

# Takes screenshots into FILE until the window has painted its background: the window is
# shown before the program has drawn into it, and the toolkit then draws all of it at once.
screenshot_painted() {
  local shot=$1 seen='' deadline=$((SECONDS + paint_timeout))
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$shot"
    seen=$(colours_at "$shot" "$background_point")
    [ "$seen" = "$background" ] && return 0
    sleep 0.2
  done
  die "the window did not paint its background ($background) at client $background_point within ${paint_timeout}s; last seen ($seen)"
}
