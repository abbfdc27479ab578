#!/usr/bin/env bash
# HiDPI on Wayland: on an output of scale 2 the viewer draws into a buffer of twice the window's
# size, so the cube fills the same share of the window as at scale 1 (not a quarter of it), and
# the picture is as sharp (no compositor upscaling: pure black and white in the checkerboard).
source "$(dirname "$0")/lib.sh"

start_display -screen 0 1400x1100x24  # room for the doubled output
use_texture "$TEXTURE"
# The stored window size on the output, weston's window at the screen's corner.
centre_x=$((CENTRE_X - 110)) centre_y=$((CENTRE_Y - 46))
for scale in 1 2; do
  start_weston --width=648 --height=507 --scale="$scale"
  start_texcube
  # weston's window can show black for a moment while it repaints: probe a picture that shows.
  shot=$(wait_for_pixel "wayland-scale-$scale" $(((centre_x - 115) * scale)) \
    $(((centre_y + 115) * scale)) "255 255 0")
  expect_bundled_picture "$shot" $((centre_x * scale)) $((centre_y * scale)) $((507 * scale))
  # Grey pixels across the checkerboard: a scaled-up buffer blurs every edge. Those over 10%
  # less those over 90%, counted with thresholds: ImageMagick 7.1's -fx operator (Debian 13)
  # writes a stray "list" to standard output.
  crop=$((40 * scale))x$((40 * scale))+$(((centre_x + 90) * scale))+$(((centre_y - 65) * scale))
  over() {
    convert "$shot" -crop "$crop" -colorspace Gray -threshold "$1" -format "%[fx:int(mean*w*h+0.5)]" info:
  }
  greys=$(($(over 10%) - $(over 90%)))
  echo "scale $scale: $greys grey pixels in the checkerboard"
  ((greys * 50 < 1600 * scale * scale)) || fail "the picture is blurred at scale $scale ($shot)"
  wayland_key Escape
  wait_exit 10
  [[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS at scale $scale"
  expect_no_messages
  kill "$WESTON_PID"; wait "$WESTON_PID" 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"; WESTON_PID=
done
echo "PASS"
