#!/usr/bin/env bash
# The Windows build of the viewer under Wine, driven like a user with the end-to-end helpers of
# tests/e2e/lib.sh: one case of the table a run (wine_e2e.sh CASE). The display and Wine's
# desktop process belong to the whole session (script/windows starts them).
source "$(dirname "$0")/../e2e/lib.sh"

start_display

# Wine's windows carry no _NET_WM_PID: the viewer's frame is the visible window of its class.
texcube_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --classname texcube.exe 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "texcube showed no window"
}

# Wine draws the frame itself (no window manager): the X window is the whole 648x507 frame and
# the OpenGL client area is its child. The probes' centre is the client area's.
locate_client() {
  local x y w h
  read -r x y w h < <(xwininfo -children -id "$1" | awk '/^ +0x/ { print $1 }' |
    while read -r child; do
      xwininfo -id "$child" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
    done | sort -k3,3nr | head -n1) || true  # an empty list is the failure just below
  [[ -n "$w" ]] || fail "no client window inside the frame"
  CLIENT_X=$x CLIENT_Y=$y CLIENT_W=$w CLIENT_H=$h
  CENTRE_X=$((x + w / 2)) CENTRE_Y=$((y + h / 2))
  MARKER_X=$((CENTRE_X - 115)) MARKER_Y=$((CENTRE_Y + 115))
  echo "client area ${w}x${h} at ($x, $y)"
}

start_textured() {
  use_texture "$TEXTURE"
  start_texcube
  win=$(texcube_window)
  locate_client "$win"
  sleep 1
}

expect_exit_zero() {
  wait_exit 15
  [[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after $1"
  expect_no_messages "$1"
}

# The display is shared by every case: a window of the case before may still be on its way out,
# and a search by title must not take it for this viewer's.
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"texcube":' || break
  sleep 0.1
done

case "${1:?which case}" in
  geometry)  # the stored outer frame, and the client area the system's borders leave inside it
    start_textured
    expect_stored_geometry "$win"
    # Console output is in text mode on Windows: the line ends in CR LF.
    borders=$("$TEXCUBE_LAUNCHER" "$FRAME_BORDERS" | tr -d '\r') || fail "frame_borders failed"
    [[ "$borders" =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "frame_borders said '$borders'"
    read -r left top right bottom <<<"$borders"
    echo "borders: left $left, top $top, right $right, bottom $bottom"
    ((top > bottom)) || fail "no caption in the borders ($borders)"
    ((CLIENT_X == 110 + left && CLIENT_Y == 46 + top)) ||
      fail "client area at ($CLIENT_X, $CLIENT_Y), not inside the borders"
    ((CLIENT_W == 648 - left - right && CLIENT_H == 507 - top - bottom)) ||
      fail "client area ${CLIENT_W}x${CLIENT_H}, not the frame less its borders"
    xdotool windowfocus --sync "$win"
    xdotool key Escape  # to the focused viewer: its window is gone before the key-up
    expect_exit_zero Escape
    ;;
  picture)  # the bundled picture, the right way round
    start_textured
    expect_no_messages
    expect_bundled_picture "$(screenshot wine-picture)" "$CENTRE_X" "$CENTRE_Y" "$CLIENT_H"
    xdotool windowfocus --sync "$win"
    xdotool key Escape  # to the focused viewer: its window is gone before the key-up
    expect_exit_zero Escape
    ;;
  keys)  # arrows spin the cube; F1, F2 and F3 each change the picture
    start_textured
    plain=$(screenshot wine-keys-plain)
    for key in F1 F2 F3; do
      xdotool key --window "$win" "$key"
      sleep 0.5
      changed=$(screenshot "wine-keys-$key")
      [[ $(samples "$changed") != $(samples "$plain") ]] || fail "$key changed nothing ($changed)"
      plain=$changed
    done
    xdotool key --window "$win" --delay 50 Right Right Right Down Down Down
    sleep 0.5
    a=$(screenshot wine-keys-spinning-a)
    sleep 0.5
    b=$(screenshot wine-keys-spinning-b)
    [[ $(samples "$a") != $(samples "$b") ]] || fail "the arrows did not set the cube spinning"
    xdotool windowfocus --sync "$win"
    xdotool key Escape  # to the focused viewer: its window is gone before the key-up
    expect_exit_zero Escape
    ;;
  alt_f4)  # the window system's close key
    start_textured
    xdotool windowfocus --sync "$win"
    xdotool key alt+F4  # to the focused viewer: its window is gone before the key-up
    expect_exit_zero Alt+F4
    ;;
  alt_held_first)  # Alt pressed while another window has the focus, F4 once the viewer has it
    start_textured
    focus_other_program
    xdotool keydown alt
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    sleep 1
    xdotool key F4
    xdotool keyup alt
    expect_exit_zero "Alt held from before the focus, then F4"
    ;;
  close_button)  # a click on the close box of the frame Wine draws
    start_textured
    xdotool mousemove --sync $((110 + 648 - 14)) $((46 + 12)) click 1
    expect_exit_zero "the close button"
    ;;
  missing_picture)  # one box titled "texcube", then a white cube
    start_texcube
    answer_message "texcube"
    win=$(texcube_window)
    locate_client "$win"
    sleep 1
    shot=$(screenshot wine-missing-picture)
    [[ $(pixel "$shot" "$CENTRE_X" "$CENTRE_Y") == "255 255 255" ]] || fail "no white cube ($shot)"
    # Standard error is in text mode on Windows: its lines end in CR LF.
    [[ $(tr -d '\r' <"$WORKDIR/stderr" | grep -c "^texcube: GL initialization failed.$") == 1 ]] ||
      fail "not one echo of the message: $(cat "$WORKDIR/stderr")"
    xdotool windowfocus --sync "$win"
    xdotool key Escape  # to the focused viewer: its window is gone before the key-up
    wait_exit 15
    [[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
    ;;
  *) fail "no case $1" ;;
esac
echo "PASS"
