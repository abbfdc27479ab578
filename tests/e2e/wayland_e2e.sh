#!/usr/bin/env bash
# The viewer as a native Wayland client under weston (its x11 backend inside the private Xvfb):
# the same behaviours as on X11. The kiosk shell shows each client filling the output, which is
# the stored window size, and weston's window stands at the stored place, so the X11 probes hold.
source "$(dirname "$0")/lib.sh"

start_display
start_weston --width=648 --height=507
xdotool windowmove --sync "$WESTON_WINDOW" 110 46

# Without the picture: the one message (a zenity dialog on Wayland), answered, then a white cube.
start_texcube
for _ in $(seq 100); do
  grep -q "GL initialization failed" "$WORKDIR/stderr" 2>/dev/null && break
  sleep 0.1
done
# The dialog, centred on the output, in GTK's light grey (246 245 244 in GTK 3, zenity 3; 250 250
# 250 in GTK 4, zenity 4); it has the focus.
wait_for_pixel wayland-message "$CENTRE_X" "$CENTRE_Y" "248 247 247" >/dev/null
wayland_key Return
# Then the white cube: pure white, which GTK 4's dialog comes within the tolerance of
# wait_for_pixel, so the dialog must be gone first (its zenity ended) and the pixel exact.
for _ in $(seq 100); do
  pgrep -P "$TEXCUBE_PID" -x zenity >/dev/null || break
  sleep 0.1
done
! pgrep -P "$TEXCUBE_PID" -x zenity >/dev/null || fail "the dialog still open 10 s after Return"
for _ in $(seq 80); do
  shot=$(screenshot wayland-missing-texture)
  [[ $(pixel "$shot" "$CENTRE_X" "$CENTRE_Y") == "255 255 255" ]] && break
  sleep 0.25
done
[[ $(pixel "$shot" "$CENTRE_X" "$CENTRE_Y") == "255 255 255" ]] || fail "no white cube ($shot)"
[[ $(grep -cx "texcube: GL initialization failed." "$WORKDIR/stderr") == 1 ]] ||
  fail "expected the message once: $(cat "$WORKDIR/stderr")"
wayland_key Escape
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after Escape"
echo "missing picture: ok"

# With the picture: it shows the right way round, and the keys work as on X11.
use_texture "$TEXTURE"
start_texcube
plain=$(wait_for_pixel wayland-textured "$MARKER_X" "$MARKER_Y" "255 255 0")
expect_bundled_picture "$plain"

wayland_key F1
sleep 0.5
lit=$(screenshot wayland-lit)
(($(brightness "$lit" "$MARKER_X" "$MARKER_Y") != $(brightness "$plain" "$MARKER_X" "$MARKER_Y"))) ||
  fail "F1 did not change the front face's brightness"
wayland_key F1 F2
sleep 0.5
filtered=$(screenshot wayland-filtered)
(($(changed_pixels "$plain" "$filtered") > 500)) || fail "F2 did not change the filtering"
wayland_key F2 F2 F3
sleep 0.5
blended=$(screenshot wayland-blended)
[[ $(samples "$blended") != $(samples "$plain") ]] || fail "F3 did not make the cube translucent"
wayland_key F3
sleep 0.5
[[ $(samples "$(screenshot wayland-opaque)") == $(samples "$plain") ]] ||
  fail "F2 three times and F3 again did not restore the picture"

wayland_key Right Right Right Right Right Down Down Down
sleep 0.5
a=$(screenshot wayland-spinning-a)
sleep 0.5
b=$(screenshot wayland-spinning-b)
[[ $(samples "$a") != $(samples "$b") ]] || fail "Right/Down did not set the cube spinning"
echo "keys: ok"

# Another client takes the focus: no frames, next to no CPU; with it gone the cube turns again.
"$TETHER" -- weston-flower >/dev/null 2>&1 &
OTHER_PID=$!
sleep 2
idle=$(ticks_over 3)
echo "unfocused: $idle ticks in 3 s"
((idle <= 3)) || fail "texcube kept working while another client had the focus ($idle ticks)"
kill "$OTHER_PID"; wait "$OTHER_PID" 2>/dev/null || true; OTHER_PID=
sleep 1
back=$(ticks_over 1)
echo "focused again: $back ticks in 1 s"
((back > 30)) || fail "the frame loop did not resume with the focus ($back ticks in 1 s)"

wayland_key alt+F4
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after Alt+F4"
expect_no_messages
echo "PASS"
