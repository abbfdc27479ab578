# Helpers for in_root.sh, in a root that holds only the package, what it depends on and the
# display job's tools (script/lib/packages.sh): a private Xvfb, the viewer started from a menu
# entry the way a desktop starts it, and its picture read from screenshots. Every check waits on
# a condition against a deadline. Sourced from the checkout's top; expects WORKDIR (a scratch
# folder) and ARTIFACTS (where screenshots are kept).
source tests/support/xvfb.sh
# fail, wait_for, entry_key, pixels, close_to: shared with the package's own tests.
source debian/tests/screen.sh

# Where the viewer puts its window (placement_field, from tests/expected/viewer.json), and so the
# front face's centre at the start and the bundled picture's yellow top-left marker on it (a
# quarter turn counter-clockwise: the face's lower left). The telling pixels are given for this
# window.
LEFT=$(placement_field left) TOP=$(placement_field top)
WIDTH=$(placement_field width) HEIGHT=$(placement_field height)
[[ -n "$LEFT" && -n "$TOP" && -n "$WIDTH" && -n "$HEIGHT" ]] ||
  fail "no placement in tests/expected/viewer.json"
CENTRE_X=$((LEFT + WIDTH / 2))
CENTRE_Y=$((TOP + HEIGHT / 2))
# telling_pixels: the bundled picture's telling pixels (tests/expected/pixels.json, one a line), as
# NAME|DX|DY|R G B, then the clear colour's place outside the cube.
telling_pixels() {
  local json=tests/expected/pixels.json clear
  sed -nE 's/^ *\{"name": "([^"]+)", "dx": (-?[0-9]+), "dy": (-?[0-9]+), "rgb": \[([0-9]+), ([0-9]+), ([0-9]+)\]\},?$/\1|\2|\3|\4 \5 \6/p' "$json"
  clear=$(sed -nE 's/^ *"clearColour": \[([0-9]+), ([0-9]+), ([0-9]+)\],?$/\1 \2 \3/p' "$json")
  sed -nE "s/^ *\"outside\": \\{\"name\": \"([^\"]+)\", \"dx\": (-?[0-9]+), \"dy\": (-?[0-9]+)\\}$/\\1|\\2|\\3|$clear/p" "$json"
}
IFS='|' read -r _ MARKER_DX MARKER_DY _ < <(telling_pixels | grep '^yellow top-left marker|')
[[ -n "$MARKER_DX" && -n "$MARKER_DY" ]] || fail "no yellow marker in tests/expected/pixels.json"

# start_display: a private Xvfb for this shell; sets DISPLAY.
start_display() {
  start_xvfb || fail "Xvfb did not start"
  export DISPLAY=$XVFB_DISPLAY
}

# start_from_entry FILE [PREFIX...]: runs the entry's Exec= command (field codes such as %f
# dropped) in its Path= folder, behind PREFIX if given (a switch to another user), tethered to
# this shell. Standard error goes to $WORKDIR/stderr. Sets VIEWER_PID (the command's own
# process: the one that owns its window) and VIEWER_JOB (its tether, whose status is its own).
start_from_entry() {
  local entry=$1 command folder argv
  shift
  command=$(entry_key "$entry" Exec | sed -E 's/ ?%[fFuUdDnNickvm]//g')
  folder=$(entry_key "$entry" Path)
  [[ -n "$command" && -n "$folder" ]] || fail "$entry has no Exec= or no Path="
  read -ra argv <<<"$command"
  (cd "$folder" && exec "$TETHER" --pid-file "$WORKDIR/viewer.pid" -- "$@" "${argv[@]}" \
    2>"$WORKDIR/stderr") &
  VIEWER_JOB=$!
  VIEWER_PID=$(tether_pid "$WORKDIR/viewer.pid") || fail "the viewer did not start"
}

# viewer_running: the viewer has not ended (a zombie has).
viewer_running() { [[ $(ps -o stat= -p "$VIEWER_PID" 2>/dev/null) == [^Z]* ]]; }
viewer_ended() { ! viewer_running; }

# viewer_window_shown: true once the viewer shows a window; sets WINDOW. Fails at once, with what
# the viewer said, if it has ended instead.
viewer_window_shown() {
  viewer_running || fail "the viewer ended without a window; it said: $(cat "$WORKDIR/stderr")"
  WINDOW=$(xdotool search --onlyvisible --pid "$VIEWER_PID" 2>/dev/null | head -n1)
  [[ -n "$WINDOW" ]]
}

# marker_shown: a screenshot ($SHOT) in which the front face's marker is the picture's yellow.
marker_shown() {
  SHOT=$ARTIFACTS/from-entry.png
  import -window root "$SHOT" 2>/dev/null || return 1
  close_to "$(pixels "$SHOT" "$((CENTRE_X + MARKER_DX)) $((CENTRE_Y + MARKER_DY))")" "255 255 0"
}

# expect_bundled_picture FILE: the bundled picture shows on the front face the right way round, at
# every telling pixel (tests/expected/pixels.json, the table the other tests read), and the
# clear colour outside the cube.
expect_bundled_picture() {
  local shot=$1 names=() points=() expected=() seen=() name dx dy rgb i
  while IFS='|' read -r name dx dy rgb; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    names+=("$name")
    points+=("$((CENTRE_X + dx)) $((CENTRE_Y + dy))")
    expected+=("$rgb")
  done < <(telling_pixels)
  mapfile -t seen < <(pixels "$shot" "${points[@]}")
  ((${#seen[@]} == ${#points[@]})) || fail "cannot read the pixels of $shot"
  for i in "${!names[@]}"; do
    close_to "${seen[i]}" "${expected[i]}" ||
      fail "${names[i]} at (${points[i]}) should be ${expected[i]} but is ${seen[i]} ($shot)"
  done
  echo "the picture the right way round: ${#names[@]} telling pixels"
}

# expect_picture_from_entry FILE [PREFIX...]: started from the entry, the viewer shows the bundled
# picture the right way round, says nothing, and closes on Escape with status 0.
expect_picture_from_entry() {
  local entry=$1 status=0
  start_from_entry "$@"
  wait_for 30 "a window from $entry" viewer_window_shown
  wait_for 30 "the picture's yellow marker on the front face" marker_shown
  expect_bundled_picture "$SHOT"
  [[ ! -s "$WORKDIR/stderr" ]] || fail "started from $entry, it said: $(cat "$WORKDIR/stderr")"
  xdotool windowfocus --sync "$WINDOW" key Escape
  wait_for 10 "the viewer to end on Escape" viewer_ended
  wait "$VIEWER_JOB" || status=$?
  [[ "$status" == 0 ]] || fail "exit status $status"
}
