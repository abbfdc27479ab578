# Helpers for the end-to-end tests: a private Xvfb, the real texcube in a folder of its own,
# windows, keys, screenshots and pixels. Sourced by each tests/e2e/*_e2e.sh.
# Expects TEXCUBE (the binary), XCLOSE (the close helper) and ARTIFACTS (where screenshots go).
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_display [extra Xvfb arguments...]: a private server; sets DISPLAY.
start_display() {
  local displayfile
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$displayfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [[ -s "$displayfile" ]] && break
    sleep 0.05
  done
  [[ -s "$displayfile" ]] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$displayfile")"
  rm -f "$displayfile"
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

# start_texcube: runs the viewer in WORKDIR; its standard error goes to $WORKDIR/stderr.
start_texcube() {
  (cd "$WORKDIR" && exec "$TEXCUBE" 2>"$WORKDIR/stderr") &
  TEXCUBE_PID=$!
}

# wait_for_window NAME_REGEX [SECONDS]: prints the id of the first visible window so named.
wait_for_window() {
  local name=$1 seconds=${2:-20} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window named '$name' within ${seconds}s"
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

# answer_message TITLE: waits for a modal message so titled and dismisses it with Return.
answer_message() {
  local box
  box=$(wait_for_window "^$1\$")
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
