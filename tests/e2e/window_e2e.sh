#!/usr/bin/env bash
# The real viewer under Xvfb: opens at its stored place and size, draws while it has the focus
# and sleeps while another window has it, and ends with status 0 on a close request.
source "$(dirname "$0")/lib.sh"

start_display
use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)

expect_stored_geometry "$win"

sleep 1
shot=$(screenshot window-focused)
close_to "$(pixel "$shot" "$MARKER_X" "$MARKER_Y")" "255 255 0" || fail "no textured cube ($shot)"
(($(brightness "$shot" 130 66) == 0)) || fail "the corner is not the black clear colour ($shot)"

busy_before=$(cpu_ticks); sleep 2; busy=$(($(cpu_ticks) - busy_before))
echo "focused: $busy ticks in 2 s"
((busy > 60)) || fail "the frame loop is not running while focused ($busy ticks in 2 s)"

# Another program's window takes the focus: no more frames, next to no CPU.
xmessage -geometry +900+700 "another program" &
OTHER_PID=$!
other=$(wait_for_window xmessage)
xdotool windowfocus --sync "$other"
sleep 0.5
idle_before=$(cpu_ticks); sleep 3; idle=$(($(cpu_ticks) - idle_before))
echo "unfocused: $idle ticks in 3 s"
((idle <= 3)) || fail "texcube kept working while another window had the focus ($idle ticks)"

xdotool windowfocus --sync "$win"
sleep 0.5
back_before=$(cpu_ticks); sleep 1; back=$(($(cpu_ticks) - back_before))
((back > 30)) || fail "the frame loop did not resume with the focus ($back ticks in 1 s)"

"$XCLOSE" "$win"
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close request"
expect_no_messages
echo "PASS"
