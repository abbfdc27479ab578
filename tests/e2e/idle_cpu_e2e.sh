#!/usr/bin/env bash
# The viewer sleeps while its window is not the active one: with another program's window
# focused, and with its own window minimised, it uses under 1% of one core over 10 seconds.
source "$(dirname "$0")/../e2e/lib.sh"

MEASURED_SECONDS=10
LIMIT_TICKS=$(($(getconf CLK_TCK) * MEASURED_SECONDS / 100))  # 1% of one core

# ticks_over SECONDS: the viewer's CPU clock ticks while this shell sleeps that long.
ticks_over() {
  local before
  before=$(cpu_ticks)
  sleep "$1"
  echo $(($(cpu_ticks) - before))
}

# Draws again once it has the focus back: the measurements below see a loop that can run.
expect_drawing() {
  local ticks
  ticks=$(ticks_over 1)
  ((ticks > 30)) || fail "the frame loop is not running with the focus ($ticks ticks in 1 s)"
}

start_display
use_texture "$(dirname "$0")/../../assets/texture1.bmp"
start_texcube
win=$(texcube_window)
sleep 0.5
expect_drawing

xmessage -geometry +900+700 "another program" &
OTHER_PID=$!
other=$(wait_for_window xmessage)
xdotool windowfocus --sync "$other"
sleep 0.5
unfocused=$(ticks_over "$MEASURED_SECONDS")
echo "unfocused: $unfocused ticks in $MEASURED_SECONDS s (limit $LIMIT_TICKS)"

xdotool windowfocus --sync "$win"
sleep 0.5
expect_drawing

# With no window manager on the display, minimising is done by hand the way a window manager
# does it: the window is unmapped, which SDL reports as hidden and minimised.
xdotool windowunmap --sync "$win"
sleep 0.5
minimised=$(ticks_over "$MEASURED_SECONDS")
echo "minimised: $minimised ticks in $MEASURED_SECONDS s (limit $LIMIT_TICKS)"

((unfocused < LIMIT_TICKS)) || fail "busy while another window had the focus"
((minimised < LIMIT_TICKS)) || fail "busy while minimised"
echo "PASS"
