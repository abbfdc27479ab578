#!/usr/bin/env bash
# Nothing outlives its owner: each case starts helpers the way the suite does, kills their owner
# with SIGKILL (or stops a ctest run part-way), and checks by PID that everything the owner had
# started is gone within a deadline. Usage: tether_test.sh CASE
#   xvfb_viewer  Xvfb, the viewer, and a viewer started by a shell the owner started (lib.sh)
#   weston       weston (x11 backend) and a Wayland client in it
#   openbox      openbox, an xmessage and an xev watcher (lib.sh)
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
    [[ -n "$started" ]] && echo "$pid $started $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-100)"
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

# owner_case SCRIPT: runs SCRIPT (bash, lib.sh sourced) as the owner until it says it is ready,
# snapshots everything below it, SIGKILLs it (no trap runs) and expects all of it gone.
owner_case() {
  local fifo=$work/hold
  mkfifo "$fifo"
  # The owner waits on a builtin read: no child of its own that would be left by the kill.
  bash -c 'source "$1/tests/e2e/lib.sh"; source /dev/stdin; touch "$2/ready"; read -r _ <>"$3"' \
    owner "$root" "$work" "$fifo" <<<"$1" &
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
    need Xvfb
    owner_case '
      start_display
      use_texture "$TEXTURE"
      start_texcube
      texcube_window >/dev/null
      # A viewer started by a shell that the owner started.
      mkdir "$WORKDIR/other" && cp "$TEXTURE" "$WORKDIR/other/"
      "$TETHER" -- bash -c "cd \"\$1\" && \"\$2\" & echo \$! >\"\$3\"; wait" \
        shell "$WORKDIR/other" "$TEXCUBE" "$WORKDIR/other.pid" &
      other=$(tether_pid "$WORKDIR/other.pid")
      kill -0 "$other"'
    ;;
  weston)
    need Xvfb weston
    owner_case '
      start_display
      start_weston
      use_texture "$TEXTURE"
      start_texcube'
    ;;
  openbox)
    need Xvfb openbox xmessage xev
    owner_case '
      start_display
      start_window_manager
      "$TETHER" -- xmessage -geometry +900+700 "another program" &
      watch_window "$(wait_for_window xmessage)"'
    ;;
  zenity)
    need Xvfb zenity
    owner_case '
      start_display
      "$TETHER" -- bash -c "zenity --info --text=owner & wait" &
      wait_for_window Information >/dev/null'
    ;;
  pytest)
    need Xvfb
    # The end-to-end harness itself as the owner: a pytest run SIGKILLed while its viewer draws.
    /usr/bin/python3 -c "import pytest, Xlib, PIL" 2>/dev/null || { echo "SKIP: the harness's Python modules are not installed"; exit 77; }
    (cd "$work" && exec /usr/bin/python3 -m pytest -q -p no:cacheprovider -x \
      "$root/tests/e2e/test_window_states.py" >"$work/pytest.log" 2>&1) &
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
      for _ in $(seq 200); do grep -q "DevTools listening" "$WORKDIR/chromium.log" && break; sleep 0.1; done
      grep -q "DevTools listening" "$WORKDIR/chromium.log" || { cat "$WORKDIR/chromium.log"; exit 1; }
      for _ in $(seq 200); do grep -q "Serving HTTP" "$WORKDIR/http.log" && break; sleep 0.1; done
      grep -q "Serving HTTP" "$WORKDIR/http.log" || { cat "$WORKDIR/http.log"; exit 1; }'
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
add_test(NAME helpers COMMAND $root/tests/support/tether -- bash -c \"source $root/tests/e2e/lib.sh; start_display; \\\"\\\$TETHER\\\" -- bash -c 'sleep 300 & wait' & touch $work/ready; sleep 300\")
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
