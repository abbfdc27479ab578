#!/usr/bin/env bash
# The viewer on X11 under a real window manager (openbox): the frame stands at the stored place
# and size with the client area inside it; the same keys, focus and message as on a bare server;
# minimised it draws nothing and sleeps; a close request, Alt+F4, the frame's close button and
# Escape end it.
source "$(dirname "$0")/lib.sh"

start_display
start_window_manager

# client_area WINDOW: "X Y WIDTH HEIGHT" of the client area on the screen.
client_area() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# Without the picture: the one message, answered, then the white cube; Escape ends it.
start_texcube
answer_message "texcube"
win=$(texcube_window)
sleep 1
read -r x y w h <<<"$(client_area "$win")"
shot=$(screenshot wm-missing-texture)
[[ $(pixel "$shot" $((x + w / 2)) $((y + h / 2))) == "255 255 255" ]] || fail "no white cube ($shot)"
[[ $(grep -cx "texcube: GL initialization failed." "$WORKDIR/stderr") == 1 ]] ||
  fail "expected the message once: $(cat "$WORKDIR/stderr")"
"$XCLOSE" "$win"
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close request"
echo "missing picture: ok"

use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)
sleep 1
expect_no_messages

# The frame: outer edges at the stored place and size, the client area inside them.
read -r left right top bottom <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r x y w h <<<"$(client_area "$win")"
echo "client area ${w}x${h} at ($x, $y), frame extents $left $right $top $bottom"
((top > 0)) || fail "the window manager drew no frame"
outer="$((w + left + right))x$((h + top + bottom)) at ($((x - left)), $((y - top)))"
[[ "$outer" == "648x507 at (110, 46)" ]] || fail "the frame is $outer, not 648x507 at (110, 46)"

plain=$(screenshot wm-textured)
expect_bundled_picture "$plain" $((x + w / 2)) $((y + h / 2)) "$h"

# Keys: F1 lights, F2 filters, F3 blends; arrows spin.
xdotool key --window "$win" F1
sleep 0.5
(($(changed_pixels "$plain" "$(screenshot wm-lit)") > 1000)) || fail "F1 changed nothing"
xdotool key --window "$win" --delay 50 F1 F2
sleep 0.5
(($(changed_pixels "$plain" "$(screenshot wm-filtered)") > 500)) || fail "F2 changed nothing"
xdotool key --window "$win" --delay 50 F2 F2 F3
sleep 0.5
(($(changed_pixels "$plain" "$(screenshot wm-blended)") > 1000)) || fail "F3 changed nothing"
xdotool key --window "$win" --delay 50 F3 Right Right Right Right Right Down Down Down
sleep 0.5
a=$(screenshot wm-spinning-a)
sleep 0.5
[[ $(samples "$a") != $(samples "$(screenshot wm-spinning-b)") ]] || fail "the arrows did not spin the cube"
echo "keys: ok"

# Another window takes the focus, then the window manager minimises and restores the viewer:
# no frames and next to no CPU while it is in the background or minimised.
expect_asleep() {
  local idle
  idle=$(ticks_over 3)
  echo "$1: $idle ticks in 3 s"
  ((idle <= 3)) || fail "texcube kept working while $1 ($idle ticks)"
}
expect_drawing() {
  local busy
  busy=$(ticks_over 1)
  echo "$1: $busy ticks in 1 s"
  ((busy > 20)) || fail "the frame loop did not resume $1 ($busy ticks in 1 s)"
}
focus_other_program windowactivate
sleep 0.5
expect_asleep "another window had the focus"
end_other_program
xdotool windowactivate --sync "$win"
sleep 0.5
expect_drawing "with the focus back"
xdotool windowminimize --sync "$win"
sleep 0.5
minimised=$(screenshot wm-minimised)
expect_asleep "minimised"
xdotool windowactivate --sync "$win" 2>/dev/null
sleep 1
expect_drawing "restored"
(($(brightness "$minimised" $((x + w / 2)) $((y + h / 2))) == 0)) ||
  fail "the window still shows while minimised ($minimised)"

xdotool key alt+F4  # to the focused viewer; its window is gone before the key-up
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after Alt+F4"

# The frame's close button: the right end of the title bar.
start_texcube
win=$(texcube_window)
sleep 1
read -r left right top bottom <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r x y w h <<<"$(client_area "$win")"
screenshot wm-title-bar >/dev/null
xdotool mousemove --sync $((x + w + right - 12)) $((y - top / 2)) click 1
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close button"
expect_no_messages

start_texcube
win=$(texcube_window)
sleep 1
xdotool key Escape  # to the focused viewer; its window is gone before the key-up
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after Escape"
expect_no_messages
echo "PASS"
