# The one way this project's shell scripts start a Wayland compositor (the end-to-end harness has
# its own, in Python). Sourced by script/bench and the tether test.
#
# start_weston_server BACKEND LOG [extra weston arguments...]: weston with the kiosk shell (each
# client fills the output) on BACKEND (x11-backend.so inside DISPLAY's server, or
# headless-backend.so), in a fresh private runtime folder, on a socket of its own, logging to LOG.
# Exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY, sets WESTON_PID; non-zero when no socket appears
# within twenty seconds. The caller stops WESTON_PID (weston's tether: weston ends with this shell
# however it ends) and removes XDG_RUNTIME_DIR.
source "$(dirname "${BASH_SOURCE[0]}")/tether.sh"
start_weston_server() {
  local backend=$1 log=$2
  shift 2
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 0700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR WAYLAND_DISPLAY="texcube-$$-$RANDOM"
  "$TETHER" -- weston --backend="$backend" --shell=kiosk-shell.so --socket="$WAYLAND_DISPLAY" --debug \
    --no-config "$@" </dev/null >"$log" 2>&1 &
  WESTON_PID=$!
  for _ in $(seq 200); do
    [[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]] && return 0
    sleep 0.1
  done
  return 1
}
