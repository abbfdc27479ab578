# Helpers for the end-to-end tests: a private Xvfb, the real texcube in a folder of its own,
# windows, keys, screenshots and pixels. Sourced by each tests/e2e/*_e2e.sh.
# Expects TEXCUBE (the binary), XCLOSE (the close helper) and ARTIFACTS (where screenshots go).
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/weston.sh"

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

# start_display [extra Xvfb arguments...]: a private server; sets DISPLAY.
start_display() {
  local fonts=()
  [[ "$MESSAGE_PATH" == x11 ]] || fonts=(-fp built-ins)  # only the server's two built-in fonts
  start_xvfb "${fonts[@]}" "$@" || fail "Xvfb did not start"
  export DISPLAY=$XVFB_DISPLAY
}

# start_weston [--headless] [extra weston arguments...]: a Wayland compositor; from here on the
# viewer runs as a native Wayland client with no DISPLAY. By default weston's x11 backend inside
# the private Xvfb: its output is one X window, WESTON_WINDOW, which takes the keys for its
# clients. --headless: the backend with no output and no seat. Sets WAYLAND_DISPLAY, WESTON_PID.
start_weston() {
  local backend=x11-backend.so
  [[ "${1:-}" == --headless ]] && { backend=headless-backend.so; shift; }
  TEXCUBE_ENV=(-u DISPLAY SDL_VIDEODRIVER=wayland)
  start_weston_server "$backend" "$WORKDIR/weston.log" --width=1024 --height=768 "$@" ||
    fail "weston did not start: $(tail -n 5 "$WORKDIR/weston.log")"
  [[ "$backend" == x11-backend.so ]] || return 0
  for _ in $(seq 100); do
    WESTON_WINDOW=$(xwininfo -root -children 2>/dev/null |
      awk '$1 ~ /^0x/ && /"Weston Compositor/ { print $1; exit }')
    [[ -n "$WESTON_WINDOW" ]] && break
    sleep 0.1
  done
  [[ -n "$WESTON_WINDOW" ]] || fail "weston showed no window"
  xdotool windowfocus --sync "$WESTON_WINDOW"
}

# start_window_manager: openbox on the private Xvfb, its windows framed; sets WM_PID.
start_window_manager() {
  "$TETHER" -- openbox --sm-disable >"$WORKDIR/openbox.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$WORKDIR/openbox.log")"
}

# wayland_key KEY...: real key events to the focused Wayland client, through weston's window.
wayland_key() { xdotool key --window "$WESTON_WINDOW" --delay 50 "$@"; }

cleanup() {
  [[ -n "${TEXCUBE_PID:-}" ]] && kill -9 "$TEXCUBE_PID" 2>/dev/null || true
  [[ -n "${TEXCUBE_JOB:-}" ]] && kill "$TEXCUBE_JOB" 2>/dev/null || true
  [[ -n "${WATCH_PID:-}" ]] && kill "$WATCH_PID" 2>/dev/null || true
  [[ -n "${WESTON_PID:-}" ]] && kill "$WESTON_PID" 2>/dev/null || true
  [[ -n "${WM_PID:-}" ]] && kill "$WM_PID" 2>/dev/null || true
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [[ -n "${WORKDIR:-}" ]] && rm -rf "$WORKDIR"
  [[ -n "${WESTON_PID:-}" ]] && rm -rf "$XDG_RUNTIME_DIR"
  true
}
trap cleanup EXIT

# A fresh working folder for the viewer; copy a texture in with `use_texture FILE`.
WORKDIR=$(mktemp -d)
mkdir -p "$ARTIFACTS"

use_texture() { cp "$1" "$WORKDIR/texture1.bmp"; }

# run_viewer FOLDER COMMAND...: runs COMMAND (the viewer, or what starts it) in FOLDER in the
# background, its standard error to $WORKDIR/stderr, tethered: it and whatever it starts (a zenity
# dialog, Wine's processes) end with this shell, however the shell ends. Sets TEXCUBE_PID, the
# command's own process (its windows, its /proc entry), and TEXCUBE_JOB, its tether, the child of
# this shell that wait_exit waits for.
run_viewer() {
  local folder=$1 pidfile
  shift
  pidfile=$(mktemp -u "$WORKDIR/viewer-XXXXXX.pid")
  (cd "$folder" && exec "$TETHER" --pid-file "$pidfile" -- "$@" 2>"$WORKDIR/stderr") &
  TEXCUBE_JOB=$!
  TEXCUBE_PID=$(tether_pid "$pidfile") || fail "the viewer did not start"
}

# start_texcube: runs the viewer in WORKDIR; its standard error goes to $WORKDIR/stderr.
# TEXCUBE_ENV holds `env` arguments for it (start_weston sets them).
TEXCUBE_ENV=()
start_texcube() {
  local hide=()
  [[ "$MESSAGE_PATH" != none ]] || hide=(env PATH=/nonexistent)  # no zenity to be found
  run_viewer "$WORKDIR" env "${TEXCUBE_ENV[@]}" "${hide[@]}" "$TEXCUBE"
}

# expect_no_messages [WHAT]: the viewer has written nothing on standard error.
expect_no_messages() {
  [[ ! -s "$WORKDIR/stderr" ]] || fail "${1:+$1: }unexpected messages: $(cat "$WORKDIR/stderr")"
}

# wait_for_window TITLE [SECONDS]: prints the id of the first mapped window with exactly this
# title, framed by a window manager or not. (Read from xwininfo: xdotool's name search misses
# titles set as UTF-8.)
wait_for_window() {
  local title=$1 seconds=${2:-20} id
  for _ in $(seq $((seconds * 10))); do
    # Several windows may carry the title (the viewer's own, still hidden, and its message): take
    # the first one that is on screen.
    for id in $(xwininfo -root -tree 2>/dev/null |
      awk -v t="\"$title\":" '$1 ~ /^0x/ && $2 == t { print $1 }'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then
        echo "$id"
        return 0
      fi
    done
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

# minimise_window WINDOW / restore_window WINDOW: bare Xvfb has no window manager to answer a
# minimise request, so do what one does: mark the window hidden and unmap it, which SDL reports
# as hidden and minimised; then the reverse, with the focus given back.
minimise_window() {
  xprop -id "$1" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
  xdotool windowunmap --sync "$1"
}
restore_window() {
  xprop -id "$1" -remove _NET_WM_STATE
  xdotool windowmap --sync "$1"
  xdotool windowfocus --sync "$1"
}

# watch_window WINDOW: records the window's unmapping and destruction as X reports them (xev), and
# returns once the recording has begun; false if the window is gone before that. Asking whether
# the id is still on screen is not enough: once a box's own connection has closed, the server may
# hand the same id to the next box.
watch_window() {
  WATCH_LOG="$WORKDIR/watch.log"
  "$TETHER" -- xev -id "$1" -event structure -event property >"$WATCH_LOG" 2>&1 &
  WATCH_PID=$!
  for _ in $(seq 50); do
    # A property change of our own tells when xev is listening: it reports that change too.
    xprop -id "$1" -f _E2E_WATCH 32c -set _E2E_WATCH 1 2>/dev/null || return 1
    grep -q "PropertyNotify" "$WATCH_LOG" && return 0
    sleep 0.1
  done
  return 1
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

# ticks_over SECONDS: the viewer's CPU clock ticks while this shell sleeps that long.
ticks_over() {
  local before
  before=$(cpu_ticks)
  sleep "$1"
  echo $(($(cpu_ticks) - before))
}

# expect_frames_running WHEN: the frame loop is running: over 10% of a core for a second. A
# sleeping viewer takes none; a running one gets far more, though on a loaded machine not a
# whole core.
expect_frames_running() {
  local ticks
  ticks=$(ticks_over 1)
  ((ticks > $(getconf CLK_TCK) / 10)) || fail "no frames drawn $1 ($ticks ticks in 1 s)"
}

# wait_for_frame [SECONDS]: waits until the viewer's window shows a drawn cube (its middle is no
# longer the black clear colour) instead of sleeping a fixed time that a loaded machine may miss.
wait_for_frame() {
  local seconds=${1:-20} shot="$ARTIFACTS/first-frame-$$.png"
  for _ in $(seq $((seconds * 5))); do
    if import -window root "$shot" 2>/dev/null &&
      (($(brightness "$shot" "$CENTRE_X" "$CENTRE_Y") + $(brightness "$shot" "$MARKER_X" "$MARKER_Y") > 0)); then
      rm -f "$shot"
      return 0
    fi
    sleep 0.2
  done
  fail "no frame drawn within ${seconds}s"
}

# wait_exit SECONDS: waits for the viewer to end; sets EXIT_STATUS (call it directly, not in $(...),
# since only this shell can collect its child's status: the tether's, which is the viewer's).
wait_exit() {
  local seconds=$1
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$TEXCUBE_PID" 2>/dev/null || [[ $(ps -o stat= -p "$TEXCUBE_PID") == Z* ]]; then
      EXIT_STATUS=0
      wait "$TEXCUBE_JOB" || EXIT_STATUS=$?
      TEXCUBE_PID= TEXCUBE_JOB=
      return 0
    fi
    sleep 0.1
  done
  fail "texcube still running after ${seconds}s"
}

# expect_bundled_picture FILE [CX CY HEIGHT]: the bundled picture shows on the front face the right
# way round (a quarter turn counter-clockwise), for a client area HEIGHT pixels high centred at
# (CX, CY): by default the bare X11 window. The telling pixels are one table, shared with the
# browser's tests, given for the stored height of 507; the clear colour shows outside the cube.
expect_bundled_picture() {
  local shot=$1 cx=${2:-$CENTRE_X} cy=${3:-$CENTRE_Y} height=${4:-507} name dx dy expected rgb
  while IFS='|' read -r name dx dy expected; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    rgb=$(pixel "$shot" $((cx + dx * height / 507)) $((cy + dy * height / 507)))
    echo "$name at ($dx, $dy): $rgb"
    close_to "$rgb" "$expected" || fail "$name should be $expected but is $rgb ($shot)"
  done < <(cat "$(dirname "${BASH_SOURCE[0]}")/telling_pixels.txt"
    echo "black clear colour outside the cube|-304|-233|0 0 0")
}

# wait_for_pixel NAME X Y "R G B" [SECONDS]: takes screenshots until the pixel at (X, Y) shows that
# colour (for windows found by no X11 search, such as Wayland clients); prints the last one's path.
wait_for_pixel() {
  local name=$1 x=$2 y=$3 rgb=$4 seconds=${5:-20} shot
  for _ in $(seq $((seconds * 4))); do
    shot=$(screenshot "$name")
    close_to "$(pixel "$shot" "$x" "$y")" "$rgb" && { echo "$shot"; return 0; }
    sleep 0.25
  done
  fail "($x, $y) did not turn $rgb within ${seconds}s ($shot)"
}

# changed_pixels A B: how many pixels of two screenshots differ noticeably.
changed_pixels() { compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 || true; }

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
