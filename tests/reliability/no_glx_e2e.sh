#!/usr/bin/env bash
# A display without OpenGL: the viewer says "ChoosePixelFormat failed" (titled "Error"), then
# ":-)~ hRC == NULL" (titled with its own name), still opens its window at the stored place and
# size, runs on without drawing, and ends with status 0 on a close request.
source "$(dirname "$0")/../e2e/lib.sh"

start_display -extension GLX
use_texture "$TEXTURE"
start_texcube

# Each box is modal: the second may not be up before the first is answered.
wait_for_window "Error" >/dev/null
if xwininfo -root -children | grep -q '"texcube":'; then
  fail "the second message came before the first was answered"
fi
answer_message "Error"
answer_message "texcube"

win=$(texcube_window)
expect_stored_geometry "$win"

# What the user was shown, in order (SDL's own reason for the refusal is only written out).
shown=$(grep -v "^texcube: no OpenGL surface matches: " "$WORKDIR/stderr")
expected=$'texcube: ChoosePixelFormat failed\ntexcube: :-)~ hRC == NULL'
[[ "$shown" == "$expected" ]] || fail "messages were: $(cat "$WORKDIR/stderr")"

# Keys reach a form with no context; it must take them in its stride.
xdotool key --window "$win" --delay 20 F1 F2 F3 Prior Next Up Down Left Right
sleep 1
kill -0 "$TEXCUBE_PID" 2>/dev/null || fail "the viewer is gone"
[[ $(ps -o stat= -p "$TEXCUBE_PID") != Z* ]] || fail "the viewer has ended"

"$XCLOSE" "$win"
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after the close request"
[[ "$(grep -v "^texcube: no OpenGL surface matches: " "$WORKDIR/stderr")" == "$expected" ]] ||
  fail "more messages while running or closing: $(cat "$WORKDIR/stderr")"
echo "PASS"
