# Reading a screen: waits against a deadline, a menu entry's keys, pixels of a
# screenshot. Sourced by the package's tests beside this file and by tests/install/.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds; at
# the deadline fails, saying what it waited for.
wait_for() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "waited ${seconds} s for $what"
    sleep 0.1
  done
}

# placement_field left|top|width|height: the viewer's stored place and size, from the tests' own
# statement of it (tests/expected/viewer.json, one field a line), in the source tree these run in
# (autopkgtest runs the package's tests in its source package; the installed package has no tests).
placement_field() {
  sed -nE "/\"placement\"/,/\}/s/^ *\"$1\": ([0-9]+),?$/\1/p" \
    "$(dirname "${BASH_SOURCE[0]}")/../../tests/expected/viewer.json"
}

# entry_key FILE KEY: the value of KEY in the file's [Desktop Entry] group.
entry_key() {
  awk -v key="$2" '/^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

# pixels FILE "X Y"...: "R G B" of each point of a screenshot, one a line.
pixels() {
  local file=$1 point x y format=""
  shift
  for point in "$@"; do
    read -r x y <<<"$point"
    format+="%[fx:int(255*p{$x,$y}.r+0.5)] %[fx:int(255*p{$x,$y}.g+0.5)] %[fx:int(255*p{$x,$y}.b+0.5)]\n"
  done
  convert "$file" -format "$format" info:
}

# close_to "R G B" "R G B": each channel within 8 of the other's.
close_to() {
  local a b i
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  for i in 0 1 2; do
    ((a[i] - b[i] >= -8 && a[i] - b[i] <= 8)) || return 1
  done
}
