# step COMMAND [ARGS...]: runs the command (failing as it fails) and notes how long it took; the
# notes are printed when the script that sources this file ends, failed or not.
step_times=()
step() {
  local start=$SECONDS
  "$@"
  step_times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$*")")
}
report_step_times() {
  local line
  for line in "${step_times[@]}"; do echo "${0##*/}: $line"; done
}
trap report_step_times EXIT
