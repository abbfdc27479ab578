#!/usr/bin/env bash
# The viewer sleeps while its window is not the active one: one table of the states in which it
# must not draw, each measured once over 10 seconds (under 1% of one core), with the frame loop
# shown running again each time the window is active once more.
source "$(dirname "$0")/lib.sh"

MEASURED_SECONDS=10
LIMIT_TICKS=$(($(getconf CLK_TCK) * MEASURED_SECONDS / 100))  # 1% of one core

start_display
use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)
wait_for_frame
expect_frames_running "with the focus"

# Leaving each state gives the viewer's window the focus again.
refocus() {
  end_other_program
  xdotool windowfocus --sync "$win"
}
minimise() { minimise_window "$win"; }
restore() { restore_window "$win"; }

# state name, how to enter it, how to leave it
states=(
  "unfocused focus_other_program refocus"
  "minimised minimise restore"
)
failed=()
for row in "${states[@]}"; do
  read -r name enter leave <<<"$row"
  "$enter"
  sleep 0.5
  ticks=$(ticks_over "$MEASURED_SECONDS")
  echo "$name: $ticks ticks in $MEASURED_SECONDS s (limit $LIMIT_TICKS)"
  ((ticks < LIMIT_TICKS)) || failed+=("busy while $name")
  "$leave"
  expect_frames_running "after being $name"
done
((${#failed[@]} == 0)) || fail "${failed[*]}"

"$XCLOSE" "$win"
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close request"
expect_no_messages
echo "PASS"
