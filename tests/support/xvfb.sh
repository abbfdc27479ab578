# The one way this project's shell scripts start a private X server (the end-to-end harness has
# its own, in Python). Sourced by script/xvfb-session, the test-display fixture
# (tests/support/test_display), the package test's side in its root (tests/install/desktop_entry.sh)
# and the tether test.
#
# start_xvfb [extra Xvfb arguments...]: starts Xvfb on a free display number; sets XVFB_PID (its
# tether's: kill and wait for that) and XVFB_DISPLAY (":N"). Returns non-zero when the server does
# not come up within five seconds. The server ends with this shell however it ends (the tether),
# or with process XVFB_OWNER instead when that is set.
source "$(dirname "${BASH_SOURCE[0]}")/tether.sh"
start_xvfb() {
  local displayfile
  displayfile=$(mktemp)
  # -noreset: the server must not reset when one client quits and before the next connects.
  # Its socket in Linux's abstract namespace stays: every root on the machine shares that
  # namespace, and a display number whose abstract socket is taken (by a server in a clean root,
  # whose lock files are elsewhere) is passed over, so clients, which try that socket first,
  # never reach another root's server.
  "$TETHER" ${XVFB_OWNER:+--owner "$XVFB_OWNER"} -- \
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$displayfile" \
    </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [[ -s "$displayfile" ]] && break
    sleep 0.05
  done
  XVFB_DISPLAY=":$(head -n1 "$displayfile")"
  rm -f "$displayfile"
  [[ "$XVFB_DISPLAY" != ":" ]] || { echo "Xvfb did not start" >&2; return 1; }
}
