#!/usr/bin/env bash
# A Wayland display the viewer cannot use (weston's headless backend has no input seat, on which
# SDL itself would crash; a socket nobody listens on): one clear line and status 1, or X11 where
# the user's driver list names it and a DISPLAY is there. Never a crash.
source "$(dirname "$0")/lib.sh"

start_display
start_weston --headless

# Each case: what the environment holds, as `env` arguments, and the one line expected.
seatless="texcube: cannot open a display: cannot use the Wayland display: the Wayland compositor at '$WAYLAND_DISPLAY' has no input seat"
cases=(
  "-u DISPLAY -u SDL_VIDEODRIVER|$seatless"
  "-u DISPLAY SDL_VIDEODRIVER=wayland|$seatless"
  "-u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=nobody-listens|texcube: cannot open a display: cannot use the Wayland display: no Wayland compositor answers at 'nobody-listens'"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r environment expected <<<"$entry"
  status=0
  # shellcheck disable=SC2086  # the environment is a list of words
  (cd "$WORKDIR" && env $environment timeout 20 "$TEXCUBE" 2>"$WORKDIR/stderr") || status=$?
  [[ "$status" == 1 ]] || fail "$environment: exit status $status, expected 1"
  [[ $(wc -l <"$WORKDIR/stderr") == 1 ]] || fail "$environment: not one line: $(cat "$WORKDIR/stderr")"
  grep -qF "$expected" "$WORKDIR/stderr" || fail "$environment: said $(cat "$WORKDIR/stderr")"
  echo "$environment: ok"
done

# Wayland first on the user's list, X11 after it: the viewer opens on X11.
use_texture "$TEXTURE"
TEXCUBE_ENV=(SDL_VIDEODRIVER=wayland,x11)
start_texcube
win=$(texcube_window)
sleep 1
expect_bundled_picture "$(screenshot wayland-no-seat-fallback)"
xdotool key Escape  # to the focused viewer; its window is gone before the key-up
wait_exit 10
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after Escape"
expect_no_messages
echo "PASS"
