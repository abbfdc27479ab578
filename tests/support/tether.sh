# Sourced: TETHER, the program that ties what a script starts to the script (tests/support/tether,
# tether.c), built on first use; and tether_pid to learn a tethered command's own PID.
#   "$TETHER" -- COMMAND... &          COMMAND ends with this shell, even a SIGKILLed one; $! is
#                                      the tether's PID: kill it and COMMAND ends, wait for it and
#                                      get COMMAND's status.
#   "$TETHER" --pid-file F -- COMMAND &  the same; F receives COMMAND's own PID (tether_pid F).
if [[ -z "${TETHER:-}" || ! -x "$TETHER" ]]; then
  TETHER=$("$(dirname "${BASH_SOURCE[0]}")/tether" --path) || {
    echo "tether could not be built" >&2
    exit 1
  }
  export TETHER
fi

# tether_pid FILE: waits (five seconds at most) for a --pid-file and prints the PID in it.
tether_pid() {
  local _
  for _ in $(seq 500); do
    [[ -s "$1" ]] && { cat "$1"; return 0; }
    sleep 0.01
  done
  echo "tether wrote no $1" >&2
  return 1
}
