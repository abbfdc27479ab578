#!/usr/bin/env bash
# Nothing outlives its owner: each case starts helpers the way the suite does, kills their owner
# with SIGKILL (or stops a ctest run part-way), and checks by PID that everything the owner had
# started is gone within a deadline. Usage: tether_test.sh CASE
#   xvfb_viewer  Xvfb (support/xvfb.sh), the viewer, and a viewer started by a shell the owner
#                started
#   weston       weston (x11 backend, support/weston.sh) and a Wayland client in it
#   openbox      openbox, an xmessage and an xev watcher
#   zenity       a zenity dialog started by a shell the owner started
#   pytest       a run of the end-to-end harness, its viewer drawing
#   web          a tethered python3 -m http.server (as script/web --serve) and headless Chromium
#                (as tests/web's browser.mjs starts it)
#   stop_on_failure  `ctest --stop-on-failure` over a throwaway project whose failing test uses
#                the shared test display: the display ends with the run
#   sigint       SIGINT to ctest while a test that started helpers is running
# Exit status 77 (skip) names the missing tool. Expects E2E_ENVIRONMENT's variables.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/tether.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_time PID: the process's start time; nothing once it has ended (a zombie has too).
start_time() { awk '{ sub(/.*\) /, ""); if ($1 != "Z") print $20 }' "/proc/$1/stat" 2>/dev/null; }
# tree PID: "PID START-TIME COMMAND" of every live descendant of PID.
tree() {
  ps -e -o pid=,ppid=,stat= | awk -v top="$1" '
    { parent[$1] = $2; state[$1] = $3 }
    END {
      for (pid in parent) {
        if (state[pid] ~ /^Z/) continue
        for (p = parent[pid]; p > 1; p = parent[p]) if (p == top) { print pid; break }
      }
    }' | while read -r pid; do
    started=$(start_time "$pid") || continue
    # A process that ends while it is read is no descendant any more: not a failed listing.
    if [[ -n "$started" ]]; then
      echo "$pid $started $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-100)"
    fi
  done
}
# expect_all_gone SNAPSHOT [SECONDS]: polls until none of the snapshot's processes runs (the same
# PID with the same start time); fails naming those still running at the deadline.
expect_all_gone() {
  local snapshot=$1 seconds=${2:-15} left pid started command deadline
  echo "started: $(wc -l <"$snapshot") processes"
  deadline=$((SECONDS + seconds))
  while :; do
    left=""
    while read -r pid started command; do
      [[ "$(start_time "$pid")" == "$started" ]] && left+=$'\n'"  PID $pid: $command"
    done <"$snapshot"
    [[ -z "$left" ]] && { echo "all gone after $((SECONDS - deadline + seconds)) s"; return 0; }
    ((SECONDS < deadline)) || break
    sleep 0.1
  done
  fail "still running ${seconds} s later:$left"
}

# expect_started SNAPSHOT PROGRAM...: the snapshot holds a process of each program named (named
# twice: two of them), so that the case proves something about each.
expect_started() {
  local snapshot=$1 program have
  shift
  local -A wanted=()
  for program in "$@"; do wanted[$program]=$((${wanted[$program]:-0} + 1)); done
  for program in "${!wanted[@]}"; do
    have=$(awk '{ n = split($3, part, "/"); print part[n] }' "$snapshot" | grep -cxF -- "$program" || true)
    ((have >= wanted[$program])) ||
      fail "expected ${wanted[$program]} $program below the owner, found $have"
  done
}

# What an owner starts its helpers with, besides support/xvfb.sh and support/weston.sh (which
# tether what they start themselves). WORKDIR is the owner's scratch folder.
# wait_for SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds; at the
# deadline fails, saying what it waited for.
wait_for() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || { echo "FAIL: waited ${seconds} s for $what" >&2; exit 1; }
    sleep 0.1
  done
}
# start_viewer NAME [VARIABLE=VALUE | -u VARIABLE]...: the viewer in a folder of its own holding
# the bundled picture, in the environment given, tethered; sets VIEWER_PID (its own process).
start_viewer() {
  local folder=$WORKDIR/$1
  shift
  mkdir "$folder"
  cp "$TEXTURE" "$folder/texture1.bmp"
  (cd "$folder" && exec "$TETHER" --pid-file "$folder.pid" -- env "$@" "$TEXCUBE" 2>"$folder.log") &
  VIEWER_PID=$(tether_pid "$folder.pid")
}
# window_of PID: true once process PID shows a window on DISPLAY.
window_of() { [[ -n $(xdotool search --onlyvisible --pid "$1" 2>/dev/null) ]]; }
# window_titled TITLE: prints the id of a window on screen with exactly this title (read from
# xwininfo, which shows titles set as UTF-8 too); false while there is none.
window_titled() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" '$1 ~ /^0x/ && $2 == t { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
  done
  return 1
}

# owner_case SCRIPT PROGRAM...: runs SCRIPT (bash, with support/xvfb.sh, support/weston.sh and the
# helpers above) as the owner until it says it is ready, snapshots everything below it, checks that
# each PROGRAM is among it, SIGKILLs the owner (no trap runs) and expects all of it gone.
owner_case() {
  local script=$1 fifo=$work/hold
  shift
  mkfifo "$fifo"
  mkdir "$work/owner"
  # The owner waits on a builtin read: no child of its own that would be left by the kill.
  bash -c 'set -euo pipefail
    source "$1/tests/support/xvfb.sh"
    source "$1/tests/support/weston.sh"
    eval "$4"
    WORKDIR=$2/owner
    source /dev/stdin
    touch "$2/ready"
    read -r _ <>"$3"' \
    owner "$root" "$work" "$fifo" "$(declare -f wait_for start_viewer window_of window_titled)" \
    <<<"$script" &
  local owner=$!
  for _ in $(seq 600); do
    [[ -e "$work/ready" ]] && break
    # An owner that has ended stays a zombie until waited for: ask for its state, not kill -0.
    [[ -n "$(start_time "$owner")" ]] || fail "the owner ended before it was ready"
    sleep 0.1
  done
  [[ -e "$work/ready" ]] || fail "the owner was not ready within 60 s"
  tree "$owner" >"$work/snapshot"
  cat "$work/snapshot"
  expect_started "$work/snapshot" "$@"
  kill -KILL "$owner"
  wait "$owner" 2>/dev/null || true
  expect_all_gone "$work/snapshot"
}

# A throwaway CTest project: a shared test display (the real fixture script), and TESTS.
make_project() {
  mkdir -p "$work/project"
  cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(throwaway NONE)
enable_testing()
set(state \${CMAKE_BINARY_DIR}/test-display)
add_test(NAME display.start COMMAND $here/test_display start \${state})
add_test(NAME display.stop COMMAND $here/test_display stop \${state})
set_tests_properties(display.start PROPERTIES FIXTURES_SETUP test_display)
set_tests_properties(display.stop PROPERTIES FIXTURES_CLEANUP test_display)
$1
CMAKE
  cmake -S "$work/project" -B "$work/project/build" >/dev/null
}

case "${1:?which case}" in
  xvfb_viewer)
    need Xvfb xdotool
    owner_case '
      start_xvfb
      export DISPLAY=$XVFB_DISPLAY
      start_viewer own
      wait_for 20 "a window of the viewer" window_of "$VIEWER_PID"
      # A viewer started by a shell that the owner started.
      mkdir "$WORKDIR/other" && cp "$TEXTURE" "$WORKDIR/other/texture1.bmp"
      "$TETHER" -- bash -c "cd \"\$1\" || exit; \"\$2\" & echo \$! >\"\$3\"; wait" \
        shell "$WORKDIR/other" "$TEXCUBE" "$WORKDIR/other.pid" &
      other=$(tether_pid "$WORKDIR/other.pid")
      wait_for 20 "a window of the other viewer" window_of "$other"' \
      Xvfb texcube texcube
    ;;
  weston)
    need Xvfb weston xwininfo
    owner_case '
      start_xvfb
      export DISPLAY=$XVFB_DISPLAY
      start_weston_server x11-backend.so "$WORKDIR/weston.log" --width=1024 --height=768
      weston_shown() { xwininfo -root -children 2>/dev/null | grep -q "\"Weston Compositor"; }
      wait_for 10 "a window of weston" weston_shown
      start_viewer wayland -u DISPLAY SDL_VIDEODRIVER=wayland' \
      Xvfb weston texcube
    ;;
  openbox)
    need Xvfb openbox xmessage xev xprop xwininfo xdotool
    owner_case '
      start_xvfb
      export DISPLAY=$XVFB_DISPLAY
      "$TETHER" -- openbox --sm-disable >"$WORKDIR/openbox.log" 2>&1 &
      managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
      wait_for 10 "openbox to manage the screen" managed
      # Openbox names itself on the screen before it handles requests, and a window mapped in
      # between is never managed (its first start in a new home is slow enough to show it):
      # ready once it has answered one, a desktop more.
      desktops() { xdotool get_num_desktops 2>/dev/null; }
      wait_for 10 "openbox to count its desktops" desktops
      more=$(($(desktops) + 1))
      answered() { xdotool set_num_desktops "$more" && [[ "$(desktops)" == "$more" ]]; }
      wait_for 10 "openbox to answer a request" answered
      "$TETHER" -- xmessage -geometry +900+700 "another program" &
      wait_for 20 "the xmessage window" window_titled xmessage
      box=$(window_titled xmessage)
      # An xev watching the window; listening once it reports a property change of our own.
      "$TETHER" -- xev -id "$box" -event structure -event property >"$WORKDIR/xev.log" 2>&1 &
      listening() {
        xprop -id "$box" -f _TETHER_TEST 32c -set _TETHER_TEST 1 &&
          grep -q PropertyNotify "$WORKDIR/xev.log"
      }
      wait_for 10 "xev to listen" listening' \
      Xvfb openbox xmessage xev
    ;;
  zenity)
    need Xvfb zenity xwininfo
    owner_case '
      start_xvfb
      export DISPLAY=$XVFB_DISPLAY
      "$TETHER" -- bash -c "zenity --info --text=owner & wait" &
      wait_for 30 "the dialog of zenity" window_titled Information' \
      Xvfb zenity
    ;;
  pytest)
    need Xvfb
    # The end-to-end harness itself as the owner: a pytest run SIGKILLed while its viewer draws.
    /usr/bin/python3 -c "import pytest, Xlib, PIL" 2>/dev/null || { echo "SKIP: the harness's Python modules are not installed"; exit 77; }
    (cd "$work" && exec /usr/bin/python3 -m pytest -q -p no:cacheprovider -x \
      "$root/tests/reliability/test_window_states.py" >"$work/pytest.log" 2>&1) &
    owner=$!
    # Ready once the viewer runs below it (the harness starts Xvfb first, then the viewer).
    for _ in $(seq 300); do
      [[ "$(tree "$owner")" == *"$TEXCUBE"* ]] && break
      sleep 0.1
    done
    tree "$owner" >"$work/snapshot"
    grep -q "$TEXCUBE" "$work/snapshot" || fail "no viewer below the pytest run: $(cat "$work/pytest.log")"
    cat "$work/snapshot"
    kill -KILL "$owner"
    wait "$owner" 2>/dev/null || true
    expect_all_gone "$work/snapshot"
    ;;
  web)
    need python3
    [[ -x "${CHROMIUM:-/usr/bin/chromium}" ]] || { echo "SKIP: chromium is not installed"; exit 77; }
    owner_case '
      mkdir "$WORKDIR/site" && echo hello >"$WORKDIR/site/index.html"
      # -u: the "Serving HTTP" line is written at once, not when the buffer fills.
      "$TETHER" -- python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$WORKDIR/site" \
        >"$WORKDIR/http.log" 2>&1 &
      "$1/tests/web/chromium" --headless --no-sandbox --disable-gpu --no-first-run \
        --user-data-dir="$WORKDIR/profile" --remote-debugging-port=0 about:blank \
        >"$WORKDIR/chromium.log" 2>&1 &
      wait_for 20 "Chromium to listen" grep -q "DevTools listening" "$WORKDIR/chromium.log"
      wait_for 20 "the server to serve" grep -q "Serving HTTP" "$WORKDIR/http.log"' \
      python3 chromium
    ;;
  stop_on_failure)
    need Xvfb ctest
    make_project "
add_test(NAME fails COMMAND $here/test_display run \${state} sh -c \"xdpyinfo >/dev/null && exit 1\")
add_test(NAME later COMMAND true)
set_tests_properties(fails later PROPERTIES FIXTURES_REQUIRED test_display)"
    # The run is the owner here; everything it started is watched from a shell of its own.
    (cd "$work/project/build" && exec ctest --stop-on-failure >"$work/ctest.log" 2>&1) &
    run=$!
    # The display is up once the record appears: snapshot it while the run goes on.
    for _ in $(seq 100); do
      compgen -G "$work/project/build/test-display.d/*" >/dev/null && break
      sleep 0.05
    done
    read -r _ server <"$(compgen -G "$work/project/build/test-display.d/*" | head -n1)"
    echo "$server $(start_time "$server") the display's tether" >"$work/snapshot"
    tree "$server" >>"$work/snapshot"
    wait "$run" && fail "the throwaway run passed: $(cat "$work/ctest.log")"
    grep -q "fails.*Failed" "$work/ctest.log" || fail "no failing test: $(cat "$work/ctest.log")"
    grep -q "display.stop" "$work/ctest.log" && fail "display.stop ran: not the case to test"
    cat "$work/ctest.log"
    expect_all_gone "$work/snapshot"
    ;;
  sigint)
    need Xvfb ctest
    make_project "
add_test(NAME helpers COMMAND $root/tests/support/tether -- bash -c \"source $root/tests/support/xvfb.sh; start_xvfb; \\\"\\\$TETHER\\\" -- bash -c 'sleep 300 & wait' & touch $work/ready; sleep 300\")
add_test(NAME on_display COMMAND $here/test_display run \${state} sleep 300)
set_tests_properties(helpers on_display PROPERTIES FIXTURES_REQUIRED test_display)"
    (cd "$work/project/build" && exec ctest -j2 >"$work/ctest.log" 2>&1) &
    run=$!
    for _ in $(seq 300); do
      [[ -e "$work/ready" ]] && [[ $(tree "$run" | grep -c "sleep 300") -ge 3 ]] && break
      sleep 0.1
    done
    [[ -e "$work/ready" ]] || fail "the helpers test did not start: $(cat "$work/ctest.log")"
    tree "$run" >"$work/snapshot"
    # The display's tether left the run's tree when display.start ended: add it by its record.
    read -r _ server <"$(compgen -G "$work/project/build/test-display.d/*" | head -n1)"
    echo "$server $(start_time "$server") the display's tether" >>"$work/snapshot"
    tree "$server" >>"$work/snapshot"
    cat "$work/snapshot"
    kill -INT "$run"
    wait "$run" 2>/dev/null || true
    expect_all_gone "$work/snapshot"
    ;;
  *) fail "unknown case $1" ;;
esac
echo PASS
