#!/usr/bin/env bash
# With no window system at all, the viewer says so in one line and ends with status 1, instead
# of spinning invisibly on a headless driver.
source "$(dirname "$0")/lib.sh"

status=0
(cd "$WORKDIR" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 20 "$TEXCUBE" 2>"$WORKDIR/stderr") || status=$?
[[ "$status" == 1 ]] || fail "exit status $status, expected 1"
[[ $(wc -l <"$WORKDIR/stderr") -ge 1 ]] || fail "nothing said on standard error"
grep -q "^texcube: cannot open a display" "$WORKDIR/stderr" ||
  fail "unexpected message: $(cat "$WORKDIR/stderr")"
echo "PASS"
