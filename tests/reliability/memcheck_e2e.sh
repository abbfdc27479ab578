#!/usr/bin/env bash
# The real viewer under Valgrind's memcheck for one short session: start, spin, every bound key,
# Escape. Fails on any memory error or definite leak that tests/sanitizer-suppressions/
# valgrind.supp does not document as another library's.
source "$(dirname "$0")/../e2e/lib.sh"

command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed"; exit 77; }
suppressions="$(cd "$(dirname "$0")/../sanitizer-suppressions" && pwd)/valgrind.supp"
log="$ARTIFACTS/memcheck.log"
rm -f "$log"

start_display
use_texture "$TEXTURE"
# Valgrind runs one thread at a time anyway; llvmpipe's worker threads would only add switching.
export LP_NUM_THREADS=0
# --keep-debuginfo: Mesa unloads its driver before the leak check, which would leave the
# driver's frames nameless and so beyond any suppression. --child-silent-after-fork: D-Bus forks
# to look for a session bus; that child is not the viewer.
run_viewer "$WORKDIR" valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite --errors-for-leak-kinds=definite --keep-debuginfo=yes \
  --child-silent-after-fork=yes --num-callers=40 --gen-suppressions=all \
  --suppressions="$suppressions" --log-file="$log" "$TEXCUBE"

# Start-up under Valgrind takes several seconds (Mesa's driver and LLVM are large).
win=
for _ in $(seq 900); do
  win=$(xdotool search --onlyvisible --pid "$TEXCUBE_PID" 2>/dev/null | head -n1 || true)
  [[ -n "$win" ]] && break
  sleep 0.1
done
[[ -n "$win" ]] || fail "no window within 90 s under valgrind"
# The first frame comes seconds later still: llvmpipe compiles its shaders under valgrind too.
wait_for_frame 90

# Every bound key, each followed by a few frames drawn in the state it leaves: spin, lighting,
# all three filters, blending on and off, nearer, farther, then the spin taken back. Frames are
# only drawn by the loop, so a picture that changes once blending goes on shows that frames kept
# being drawn under valgrind after the keys.
press_each() {
  for key in "$@"; do
    xdotool key --window "$win" "$key"
    sleep 0.4
  done
}
press_each Right Down F1 F2 F2 F2
opaque=$(screenshot memcheck-opaque)
press_each F3
blended=
for _ in $(seq 30); do
  sleep 1
  blended=$(screenshot memcheck-blended)
  [[ "$(samples "$opaque")" != "$(samples "$blended")" ]] && break
  blended=
done
[[ -n "$blended" ]] || fail "no new frame within 30 s of blending under valgrind"
press_each F3 Prior Next Up Left F1

xdotool key Escape  # to the focused viewer; its window is gone before the key-up
wait_exit 120
grep -E "ERROR SUMMARY|definitely lost" "$log" || true
if [[ "$EXIT_STATUS" != 0 ]]; then
  grep -E "^==[0-9]+== " "$log" | head -n 150 >&2
  fail "exit status $EXIT_STATUS under valgrind (99: memcheck found errors; log: $log)"
fi
grep -q "ERROR SUMMARY: 0 errors" "$log" || fail "memcheck reported errors (log: $log)"
grep -q "definitely lost: 0 bytes" "$log" || fail "memcheck found definite leaks (log: $log)"
expect_no_messages
echo "PASS"
