#!/usr/bin/env bash
# The picture on the cube: the bundled texture shows on the front face a quarter turn
# counter-clockwise; without a texture file the viewer says so once and draws a white cube.
source "$(dirname "$0")/lib.sh"

start_display

# Without "texture1.bmp": one message, answered like a user would, then the untextured cube.
start_texcube
answer_message "texcube"
win=$(texcube_window)
sleep 1
shot=$(screenshot texture-missing)
[[ $(pixel "$shot" "$CENTRE_X" "$CENTRE_Y") == "255 255 255" ]] || fail "no white cube ($shot)"
grep -qx "texcube: GL initialization failed." "$WORKDIR/stderr" ||
  fail "the message was not echoed: $(cat "$WORKDIR/stderr")"
[[ $(grep -c "^texcube: GL initialization failed.$" "$WORKDIR/stderr") == 1 ]] ||
  fail "the message came more than once"
xdotool key Escape  # to the focused viewer; its window is gone before the key-up
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "missing texture: ok"

# With the bundled picture.
use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)
sleep 1
expect_no_messages
shot=$(screenshot texture-bundled)
# The telling pixels, one table shared with the browser's tests.
while IFS='|' read -r name dx dy rgb; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  value=$(pixel "$shot" $((CENTRE_X + dx)) $((CENTRE_Y + dy)))
  echo "$name at ($dx, $dy): $value"
  close_to "$value" "$rgb" || fail "$name should be $rgb but is $value ($shot)"
done <"$(dirname "$0")/telling_pixels.txt"
xdotool key alt+F4  # the window system's own close key, after the viewer has seen it
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
echo "PASS"
