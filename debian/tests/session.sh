# The test session of the package's tests: a private Xvfb and the installed viewer, each under
# `timeout` (so that neither outlives a test that is killed) and ended by its PID when the test
# ends however it ends; the menu entry's command; the front face's telling pixels. Sourced.
# A test may be run again at once: its scratch folder is new and Xvfb picks a free display.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"

SCRATCH=$(mktemp -d "${AUTOPKGTEST_TMP:-${TMPDIR:-/tmp}}/texcube-test.XXXXXX")
STARTED=()
end_session() {
  local pid
  for pid in "${STARTED[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${STARTED[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$SCRATCH"
}
trap end_session EXIT

# start_display: Xvfb on a free display number; sets DISPLAY.
start_display() {
  timeout 600 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$SCRATCH/display" </dev/null >"$SCRATCH/xvfb.log" 2>&1 &
  STARTED+=($!)
  wait_for 10 "Xvfb to start" test -s "$SCRATCH/display"
  export DISPLAY=":$(head -n1 "$SCRATCH/display")"
}

# entry_command [FILE]: the installed menu entry's command as a desktop runs it into ENTRY_ARGV
# (its file field code %f for FILE; without FILE, and every other field code, dropped), and its
# Path= folder into ENTRY_FOLDER.
entry_command() {
  local entry word words
  entry=$(dpkg -L texcube | grep -m1 '/share/applications/[^/]*\.desktop$') ||
    fail "the package has no menu entry"
  read -ra words <<<"$(entry_key "$entry" Exec)"
  ENTRY_FOLDER=$(entry_key "$entry" Path)
  ((${#words[@]} > 0)) && [[ -n "$ENTRY_FOLDER" ]] || fail "$entry has no Exec= or no Path="
  ENTRY_ARGV=()
  for word in "${words[@]}"; do
    if [[ "$word" == %f && $# -gt 0 ]]; then
      ENTRY_ARGV+=("$1")
    elif [[ "$word" != %? ]]; then
      ENTRY_ARGV+=("$word")
    fi
  done
}

# start_viewer FOLDER COMMAND...: runs COMMAND in FOLDER; its standard error goes to
# $SCRATCH/stderr. Sets VIEWER (timeout's PID: its status is the command's) and VIEWER_PID.
start_viewer() {
  local folder=$1
  shift
  (cd "$folder" && exec timeout 300 "$@" 2>"$SCRATCH/stderr") &
  VIEWER=$!
  STARTED+=("$VIEWER")
  wait_for 5 "the viewer to start" viewer_started
}
# (The children list ends with no newline.)
viewer_started() {
  VIEWER_PID=$(cat "/proc/$VIEWER/task/$VIEWER/children" 2>/dev/null) || return 1
  VIEWER_PID=${VIEWER_PID%% *}
  [[ -n "$VIEWER_PID" ]]
}

viewer_running() { [[ $(ps -o stat= -p "$VIEWER_PID" 2>/dev/null) == [^Z]* ]]; }

# window_shown: the viewer shows a window; sets WINDOW and the front face's centre FACE_X and
# FACE_Y. Fails at once, with what the viewer said, if it has ended instead.
window_shown() {
  viewer_running || fail "the viewer ended without a window; it said: $(cat "$SCRATCH/stderr")"
  WINDOW=$(xdotool search --onlyvisible --pid "$VIEWER_PID" 2>/dev/null | head -n1)
  [[ -n "$WINDOW" ]] || return 1
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  FACE_X=$((X + WIDTH / 2)) FACE_Y=$((Y + HEIGHT / 2)) FACE_HEIGHT=$HEIGHT
}

# The offsets below are pixels of the window the viewer opens at its stored size (STORED_HEIGHT
# high, three fifths of which the front face spans); the face scales with the window's height.
STORED_HEIGHT=$(placement_field height)
[[ -n "$STORED_HEIGHT" ]] || fail "no stored height in tests/expected/viewer.json"
# face_point DX DY: the screen point DX, DY from the face's centre, as "X Y".
face_point() {
  echo "$((FACE_X + $1 * FACE_HEIGHT / STORED_HEIGHT)) $((FACE_Y + $2 * FACE_HEIGHT / STORED_HEIGHT))"
}

# shows SHOT "NAME|DX|DY|R G B"...: takes a screenshot into $SCRATCH/SHOT.png and tells whether
# every point shows its colour; names the first that does not in $MISMATCH.
shows() {
  local shot=$SCRATCH/$1.png row name dx dy rgb seen
  shift
  import -window root "$shot" 2>/dev/null || return 1
  for row in "$@"; do
    IFS='|' read -r name dx dy rgb <<<"$row"
    seen=$(pixels "$shot" "$(face_point "$dx" "$dy")")
    close_to "$seen" "$rgb" || { MISMATCH="$name should be $rgb but is $seen"; return 1; }
  done
}

# expect_shown SECONDS WHAT SHOT ROW...: waits for shows SHOT ROW...; fails naming what is off.
expect_shown() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  MISMATCH=""
  until shows "$@"; do
    ((SECONDS < deadline)) || fail "waited ${seconds} s for $what: ${MISMATCH:-no screenshot}"
    sleep 0.2
  done
  echo "shown: $what"
}

# close_with_escape: Escape ends the viewer with status 0, having said nothing.
close_with_escape() {
  local status=0
  xdotool windowfocus --sync "$WINDOW" key Escape
  wait "$VIEWER" || status=$?
  [[ "$status" == 0 ]] || fail "the viewer ended with status $status on Escape"
  [[ ! -s "$SCRATCH/stderr" ]] || fail "the viewer said: $(cat "$SCRATCH/stderr")"
  echo "Escape: ended with status 0"
}
