# Helpers for the end-to-end tests: a private Xvfb, the real texcube in a folder of its own,
# windows, keys, screenshots and pixels. Sourced by each tests/e2e/*_e2e.sh.
# Expects TEXCUBE (the binary), XCLOSE (the close helper) and ARTIFACTS (where screenshots go).
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

# The way the viewer's messages reach the user (MESSAGE_PATH):
#   x11     SDL's own box, drawn with the X core fonts (the default);
#   zenity  a display without those fonts, so that SDL hands the box to zenity (a GTK dialog);
#   none    neither: the viewer says why on standard error and goes on as if answered.
MESSAGE_PATH=${MESSAGE_PATH:-x11}
case "$MESSAGE_PATH" in
  x11) ;;
  zenity)
    if ! command -v zenity >/dev/null; then
      echo "SKIP: zenity is not installed"
      exit 77
    fi
    ;;
  none) ;;
  *) fail "unknown MESSAGE_PATH $MESSAGE_PATH" ;;
esac

# start_display [extra Xvfb arguments...]: a private server; sets DISPLAY. With E2E_SHARED_DISPLAY
# set, the caller's DISPLAY is kept instead: Wine keeps its desktop process on one display for a
# whole test session.
start_display() {
  if [[ -n "${E2E_SHARED_DISPLAY:-}" ]]; then
    [[ -n "${DISPLAY:-}" ]] || fail "E2E_SHARED_DISPLAY without a DISPLAY"
    return 0
  fi
  local fonts=()
  [[ "$MESSAGE_PATH" == x11 ]] || fonts=(-fp built-ins)  # only the server's two built-in fonts
  start_xvfb "${fonts[@]}" "$@" || fail "Xvfb did not start"
  export DISPLAY=$XVFB_DISPLAY
}

cleanup() {
  [[ -n "${TEXCUBE_PID:-}" ]] && kill -9 "$TEXCUBE_PID" 2>/dev/null || true
  [[ -n "${OTHER_PID:-}" ]] && kill "$OTHER_PID" 2>/dev/null || true
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null || true
  [[ -n "${WORKDIR:-}" ]] && rm -rf "$WORKDIR"
  wait 2>/dev/null || true
}
trap cleanup EXIT

# A fresh working folder for the viewer; copy a texture in with `use_texture FILE`.
WORKDIR=$(mktemp -d)
mkdir -p "$ARTIFACTS"

use_texture() { cp "$1" "$WORKDIR/texture1.bmp"; }

# start_texcube: runs the viewer in WORKDIR; its standard error goes to $WORKDIR/stderr. A
# TEXCUBE_LAUNCHER (Wine's loader, for the Windows build) runs it.
start_texcube() {
  local hide=()
  [[ "$MESSAGE_PATH" != none ]] || hide=(env PATH=/nonexistent)  # no zenity to be found
  (cd "$WORKDIR" &&
    exec "${hide[@]}" ${TEXCUBE_LAUNCHER:+"$TEXCUBE_LAUNCHER"} "$TEXCUBE" 2>"$WORKDIR/stderr") &
  TEXCUBE_PID=$!
}

# expect_no_messages [WHAT]: the viewer has written nothing on standard error.
expect_no_messages() {
  [[ ! -s "$WORKDIR/stderr" ]] || fail "${1:+$1: }unexpected messages: $(cat "$WORKDIR/stderr")"
}

# wait_for_window TITLE [SECONDS]: prints the id of the first mapped top-level window with exactly
# this title. (Read from xwininfo: xdotool's name search misses titles set as UTF-8.)
wait_for_window() {
  local title=$1 seconds=${2:-20} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xwininfo -root -children 2>/dev/null |
      awk -v t="\"$title\":" '$1 ~ /^0x/ && $2 == t { print $1; exit }')
    if [[ -n "$id" ]] && xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window titled '$title' within ${seconds}s"
}

# The viewer's main window (found by its process).
texcube_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --pid "$TEXCUBE_PID" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "texcube showed no window"
}

# expect_stored_geometry WINDOW: the window stands where the viewer places it, 648x507 at (110, 46).
expect_stored_geometry() {
  local geometry
  geometry=$(xwininfo -id "$1")
  grep -q "Absolute upper-left X:  110" <<<"$geometry" || fail "not at x 110: $geometry"
  grep -q "Absolute upper-left Y:  46" <<<"$geometry" || fail "not at y 46: $geometry"
  grep -q "Width: 648" <<<"$geometry" || fail "not 648 wide: $geometry"
  grep -q "Height: 507" <<<"$geometry" || fail "not 507 high: $geometry"
}

# answer_message TITLE: waits for a modal message so titled, checks that it came by MESSAGE_PATH,
# and dismisses it with Return.
answer_message() {
  local box class
  box=$(wait_for_window "$1")
  class=$(xprop -id "$box" WM_CLASS 2>/dev/null || true)
  if [[ "$MESSAGE_PATH" == zenity ]]; then
    [[ "$class" == *'"zenity"'* ]] || fail "message '$1' was not a zenity dialog: $class"
  else
    [[ "$class" != *'"zenity"'* ]] || fail "message '$1' came through zenity, not SDL's own box"
  fi
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --window "$box" Return
  sleep 0.3
}

# screenshot NAME: the whole screen, kept as an artifact; prints its path.
screenshot() {
  local path="$ARTIFACTS/$1.png"
  import -window root "$path"
  echo "$path"
}

# pixel FILE X Y: "R G B" of one pixel of a screenshot.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# close_to "R G B" "R G B": true when each channel is within 8 of the other's.
close_to() {
  local a b
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  for i in 0 1 2; do
    local diff=$((a[i] - b[i]))
    ((diff >= -8 && diff <= 8)) || return 1
  done
}

brightness() {
  local r g b
  read -r r g b <<<"$(pixel "$@")"
  echo $((r + g + b))
}

# cpu_ticks: user+system clock ticks the viewer has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$TEXCUBE_PID/stat"; }

# wait_exit SECONDS: waits for the viewer to end; sets EXIT_STATUS (call it directly, not in $(...),
# since only this shell can collect its child's status).
wait_exit() {
  local seconds=$1
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$TEXCUBE_PID" 2>/dev/null || [[ $(ps -o stat= -p "$TEXCUBE_PID") == Z* ]]; then
      EXIT_STATUS=0
      wait "$TEXCUBE_PID" || EXIT_STATUS=$?
      TEXCUBE_PID=
      return 0
    fi
    sleep 0.1
  done
  fail "texcube still running after ${seconds}s"
}

# samples FILE: a fixed spread of pixels over the window, as one line, for comparing two moments.
samples() {
  local format="" x y
  for y in 150 220 299 380 450; do
    for x in 250 330 434 540 620; do
      format+="%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)];"
    done
  done
  convert "$1" -format "$format" info:
}

# The centre of the front face at the start, in screen pixels, and where the bundled picture's
# yellow top-left marker shows on it (a quarter turn counter-clockwise: the face's lower left).
CENTRE_X=434
CENTRE_Y=299
MARKER_X=$((CENTRE_X - 115))
MARKER_Y=$((CENTRE_Y + 115))

# expect_bundled_picture SHOT: the bundled picture stands on the front face in SHOT, a quarter
# turn counter-clockwise. The face spans 306 pixels around the centre: picture column c and row r
# land at (left + r*306/256, bottom - c*306/256).
expect_bundled_picture() {
  local shot=$1 name dx dy expected rgb
  while IFS=: read -r name dx dy expected; do
    rgb=$(pixel "$shot" $((CENTRE_X + dx)) $((CENTRE_Y + dy)))
    echo "$name at ($dx, $dy): $rgb"
    close_to "$rgb" "$expected" || fail "$name should be $expected but is $rgb ($shot)"
  done <<'PROBES'
yellow top-left marker:-115:115:255 255 0
red bar:-76:-24:255 0 0
blue bar:-76:-125:0 0 255
white bottom-left block:115:115:255 255 255
magenta bottom-right block:115:-115:255 0 255
PROBES
}
