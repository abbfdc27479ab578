#!/usr/bin/env bash
# The real viewer driven with real key events: spinning, lighting, blending, distance, focus
# and Escape, each checked on screenshots by a few telling pixels.
source "$(dirname "$0")/lib.sh"

start_display
use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)
wait_for_frame
expect_no_messages

start=$(screenshot keys-start)
still=$(screenshot keys-still)
[[ $(samples "$start") == $(samples "$still") ]] || fail "the cube moves before any key"

# Right arrow a few times: the cube turns, so the picture changes from frame to frame.
xdotool key --window "$win" --delay 50 Right Right Right Right Right Down Down Down
sleep 1
a=$(screenshot keys-spinning-a)
sleep 0.5
b=$(screenshot keys-spinning)
[[ $(samples "$a") != $(samples "$b") ]] || fail "Right/Down did not set the cube spinning"

# Another window takes the focus: the picture stands still; focused again, it goes on.
focus_other_program
sleep 0.5
c=$(screenshot keys-unfocused-a)
sleep 1
d=$(screenshot keys-unfocused-b)
[[ $(samples "$c") == $(samples "$d") ]] || fail "the picture changed while another window had the focus"
xdotool windowfocus --sync "$win"
sleep 0.5
e=$(screenshot keys-refocused)
[[ $(samples "$d") != $(samples "$e") ]] || fail "the cube did not go on turning with the focus back"
end_other_program

# Left and Up as often stop it again.
xdotool key --window "$win" --delay 50 Left Left Left Left Left Up Up Up
sleep 0.5
f=$(screenshot keys-stopped-a)
sleep 0.5
g=$(screenshot keys-stopped-b)
[[ $(samples "$f") == $(samples "$g") ]] || fail "Left/Up did not stop the cube"
echo "spinning and stopping: ok"

# Back to the start picture: restart with the cube squarely facing the eye.
xdotool key Escape  # to the focused viewer; its window is gone before the key-up
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after Escape"
start_texcube
win=$(texcube_window)
wait_for_frame

plain=$(screenshot keys-plain)
xdotool key --window "$win" F1
sleep 0.5
lit=$(screenshot keys-lit)
xdotool key --window "$win" F1
sleep 0.5
unlit=$(screenshot keys-unlit)
p=$(brightness "$plain" "$MARKER_X" "$MARKER_Y")
l=$(brightness "$lit" "$MARKER_X" "$MARKER_Y")
u=$(brightness "$unlit" "$MARKER_X" "$MARKER_Y")
echo "yellow marker brightness: plain $p, lit $l, unlit again $u"
((l != p)) || fail "F1 did not change the front face's brightness"
((u == p)) || fail "F1 again did not restore the front face"

xdotool key --window "$win" F3
sleep 0.5
blended=$(screenshot keys-blended)
[[ $(samples "$blended") != $(samples "$plain") ]] || fail "F3 did not make the cube translucent"
xdotool key --window "$win" F3
sleep 0.5
[[ $(samples "$(screenshot keys-opaque)") == $(samples "$plain") ]] || fail "F3 again did not restore"

# F2: the next filter. The picture's one-pixel checkerboard (on the front face just right of the
# centre, in its lower quarter) is crisp black and white when nearest, gray when linear; two more
# presses come round to nearest again.
checkerboard_contrast() {
  convert "$1" -crop 50x50+446+390 -colorspace gray -format '%[fx:int(1000*standard_deviation)]' info:
}
nearest=$(checkerboard_contrast "$plain")
xdotool key --window "$win" F2
sleep 0.5
linear=$(checkerboard_contrast "$(screenshot keys-linear)")
xdotool key --window "$win" F2 F2
sleep 0.5
again=$(checkerboard_contrast "$(screenshot keys-nearest-again)")
echo "checkerboard contrast: nearest $nearest, linear $linear, nearest again $again"
((nearest > 300 && linear * 2 < nearest)) || fail "F2 did not switch from nearest to linear"
((again == nearest)) || fail "three presses of F2 did not come back to nearest"

# Page Up held: the near plane cuts the cube (the eye is inside it, faces fill the window),
# then it is behind the eye; Page Down brings it back.
corner_x=130 corner_y=66
xdotool key --window "$win" --delay 5 --repeat 200 Prior
sleep 0.5
inside=$(screenshot keys-near-plane)
(($(brightness "$inside" $corner_x $corner_y) > 0)) || fail "the near plane did not cut the cube"
xdotool key --window "$win" --delay 5 --repeat 100 Prior
sleep 0.5
behind=$(screenshot keys-behind-eye)
(($(brightness "$behind" "$MARKER_X" "$MARKER_Y") == 0)) || fail "the cube is not behind the eye"
xdotool key --window "$win" --delay 5 --repeat 300 Next
sleep 0.5
back=$(screenshot keys-back)
(($(brightness "$back" $corner_x $corner_y) == 0)) || fail "Page Down did not move the cube away"
close_to "$(pixel "$back" "$MARKER_X" "$MARKER_Y")" "255 255 0" || fail "Page Down did not bring the cube back"

"$XCLOSE" "$win"
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close request"
echo "PASS"
