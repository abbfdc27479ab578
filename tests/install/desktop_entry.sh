# Helpers for the install tests, sourced after tests/e2e/lib.sh: read a menu entry and start the
# viewer from it the way a desktop does.

# entry_key FILE KEY: the value of KEY in the file's [Desktop Entry] group.
entry_key() {
  awk -v key="$2" '/^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

# launch_from_entry FILE [PREFIX...]: runs the entry's Exec= command (field codes such as %f
# dropped) in its Path= folder, behind PREFIX if given (e.g. a switch to another user). Standard
# error goes to $WORKDIR/stderr; sets TEXCUBE_PID and TEXCUBE_JOB (run_viewer).
launch_from_entry() {
  local entry=$1 command folder
  shift
  command=$(entry_key "$entry" Exec | sed -E 's/ ?%[fFuUdDnNickvm]//g')
  folder=$(entry_key "$entry" Path)
  [[ -n "$command" && -n "$folder" ]] || fail "$entry has no Exec= or no Path="
  local argv
  read -ra argv <<<"$command"
  run_viewer "$folder" "$@" "${argv[@]}"
}

# expect_picture_from_entry FILE [PREFIX...]: started from the entry, the viewer says nothing,
# shows the bundled picture the right way round and closes on Escape with status 0.
expect_picture_from_entry() {
  local entry=$1 shot
  launch_from_entry "$@"
  (texcube_window >/dev/null) ||
    fail "no window from $entry; the viewer said: $(cat "$WORKDIR/stderr")"
  sleep 1
  expect_no_messages "started from $entry"
  shot=$(screenshot "$(basename "$entry" .desktop)")
  expect_bundled_picture "$shot"
  xdotool key Escape
  wait_exit 10
  [[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS"
}
