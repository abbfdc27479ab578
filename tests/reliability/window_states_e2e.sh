#!/usr/bin/env bash
# The spinning viewer squeezed to one pixel wide and one pixel high (X has no empty windows),
# minimised and restored: it must live through each, keep its state (back at full size and
# restored, the cube is drawn in the middle and still turns) and end with status 0. (That it
# sleeps while minimised: tests/e2e/idle_cpu_e2e.sh.)
source "$(dirname "$0")/../e2e/lib.sh"

start_display
use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)
wait_for_frame
xdotool key --window "$win" --delay 50 Right Right Right Right Right Down Down Down

alive() {
  kill -0 "$TEXCUBE_PID" 2>/dev/null && [[ $(ps -o stat= -p "$TEXCUBE_PID") != Z* ]] ||
    fail "the viewer is gone $1"
}

# still_turning WHEN NAME: the cube fills the middle of the window and moves from shot to shot.
# Turned any way, it covers the 100x100 square in the middle; the picture has black parts, so
# the square's mean brightness is what tells it from the black clear colour.
still_turning() {
  local a b middle
  a=$(screenshot "states-$2-a"); sleep 0.5; b=$(screenshot "states-$2-b")
  middle=$(convert "$b" -crop "100x100+$((CENTRE_X - 50))+$((CENTRE_Y - 50))" \
    -format "%[fx:int(100 * mean)]" info:)
  ((middle >= 10)) || fail "no cube in the middle $1 (mean brightness $middle%: $b)"
  [[ $(samples "$a") != $(samples "$b") ]] || fail "the cube stopped turning $1 ($b)"
}

# xdotool treats a size of 0 as "leave as it is"; 1 is the smallest X allows.
for size in "1 507" "648 1" "1 1"; do
  xdotool windowsize --sync "$win" $size
  sleep 0.3
  read -r w h <<<"$size"
  geometry=$(xwininfo -id "$win")
  grep -q "Width: $w$" <<<"$geometry" && grep -q "Height: $h$" <<<"$geometry" ||
    fail "the window did not become ${size/ /x}: $geometry"
  alive "at ${size/ /x}"
  expect_frames_running "at ${size/ /x}"
done
xdotool windowsize --sync "$win" 648 507
sleep 0.3
still_turning "back at full size" resized

minimise_window "$win"
sleep 0.5
alive "when minimised"

restore_window "$win"
sleep 0.5
expect_frames_running "after the restore"
still_turning "after the restore" restored

"$XCLOSE" "$win"
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close request"
expect_no_messages
echo "PASS"
