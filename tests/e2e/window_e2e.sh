#!/usr/bin/env bash
# The real viewer under Xvfb: opens at its stored place and size, draws the textured cube while
# it has the focus, and ends with status 0 on a close request. (Sleeping while another window
# is active: idle_cpu_e2e.sh.)
source "$(dirname "$0")/lib.sh"

start_display
use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)

expect_stored_geometry "$win"

wait_for_frame
shot=$(screenshot window-focused)
close_to "$(pixel "$shot" "$MARKER_X" "$MARKER_Y")" "255 255 0" || fail "no textured cube ($shot)"
(($(brightness "$shot" 130 66) == 0)) || fail "the corner is not the black clear colour ($shot)"
expect_frames_running "while focused"

"$XCLOSE" "$win"
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close request"
expect_no_messages
echo "PASS"
