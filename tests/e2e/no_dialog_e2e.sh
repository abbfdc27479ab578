#!/usr/bin/env bash
# A desktop that can show no message box at all (no X core fonts, no zenity): the message and the
# reason are on standard error, each once, and the viewer goes on as if the box had been answered.
MESSAGE_PATH=none
source "$(dirname "$0")/lib.sh"

start_display
start_texcube  # no "texture1.bmp": the one start-up message
win=$(texcube_window)
sleep 1
shot=$(screenshot no-dialog)
[[ $(pixel "$shot" "$CENTRE_X" "$CENTRE_Y") == "255 255 255" ]] || fail "no white cube ($shot)"
[[ $(grep -c "^texcube: GL initialization failed.$" "$WORKDIR/stderr") == 1 ]] ||
  fail "the message should be on standard error once: $(cat "$WORKDIR/stderr")"
[[ $(grep -c "^texcube: cannot show the message box (.*): install zenity, or the X core fonts" \
  "$WORKDIR/stderr") == 1 ]] || fail "the reason should be said once: $(cat "$WORKDIR/stderr")"
xdotool key Escape  # to the focused viewer; its window is gone before the key-up
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "PASS"
