#!/usr/bin/env bash
# A long session of the real viewer: spinning, under a random storm of the bound keys (presses,
# bursts, and held keys that auto-repeat; never Escape), watched for a crash, a hang (no new
# frame for 5 s while focused) and memory growth after it has settled.
# Usage: soak_e2e.sh [MINUTES]   (default 10)
source "$(dirname "$0")/../e2e/lib.sh"

minutes=${1:-10}
duration=$((minutes * 60))
# Memory is compared after this, once every state has been drawn many times over.
settle=$((duration >= 180 ? 60 : duration / 3))
# The driver's own swing between states (below) reaches a little over 1 MiB with Mesa 25
# (Debian 13: 1028 KiB in a one-minute run); a leak of a texture a key press, or of anything a
# frame, grows far past this within the run.
max_growth_kib=2048
max_still_seconds=5
sample_every=2

start_display
use_texture "$TEXTURE"
start_texcube
win=$(texcube_window)
xdotool windowfocus --sync "$win"
sleep 1

# --- the storm -------------------------------------------------------------------------------
# Arrows and Page keys change state that decides whether frames can be told apart, so the storm
# counts them and keeps the cube spinning about both axes and at a visible distance: exact
# presses in the model's bounds, and held keys only in pairs held equally long (an equal
# number of auto-repeats each way). Toggles (F1-F3) may go any way.
declare -A opposite=([Right]=Left [Left]=Right [Down]=Up [Up]=Down [Next]=Prior [Prior]=Next)
spin_y=30 spin_x=20 nearer=0  # presses of Right-Left, Down-Up, Prior-Next
allowed() {  # KEY COUNT: whether COUNT presses of KEY keep the cube turning and in view
  local key=$1 n=$2
  case $key in
    Right) ((spin_y + n <= 60)) ;; Left) ((spin_y - n >= 10)) ;;
    Down) ((spin_x + n <= 60)) ;; Up) ((spin_x - n >= 10)) ;;
    Prior) ((nearer + n <= 60)) ;; Next) ((nearer - n >= -100)) ;;
    *) true ;;
  esac
}
count() {  # KEY COUNT: the model after COUNT presses of KEY
  local key=$1 n=$2
  case $key in
    Right) spin_y=$((spin_y + n)) ;; Left) spin_y=$((spin_y - n)) ;;
    Down) spin_x=$((spin_x + n)) ;; Up) spin_x=$((spin_x - n)) ;;
    Prior) nearer=$((nearer + n)) ;; Next) nearer=$((nearer - n)) ;;
  esac
}
pick() { local keys=("$@"); echo "${keys[RANDOM % ${#keys[@]}]}"; }
press_keys=(F1 F2 F3 Prior Next Up Down Left Right)
storm_log="$WORKDIR/storm.log"

storm() {
  local key n seconds
  while [[ ! -e "$WORKDIR/stop" ]]; do
    case $((RANDOM % 10)) in
      0 | 1 | 2 | 3)  # one press, now and then with Shift (modifiers do not matter)
        key=$(pick "${press_keys[@]}")
        allowed "$key" 1 || key=${opposite[$key]}
        if ((RANDOM % 4 == 0)); then xdotool key "shift+$key"; else xdotool key "$key"; fi
        count "$key" 1
        echo "press 1 $key" ;;
      4 | 5 | 6)  # a burst of one key
        key=$(pick "${press_keys[@]}")
        n=$((RANDOM % 25 + 5))
        allowed "$key" "$n" || key=${opposite[$key]}
        xdotool key --repeat "$n" --delay 15 "$key"
        count "$key" "$n"
        echo "press $n $key" ;;
      7)  # a toggle held down, auto-repeating
        key=$(pick F1 F2 F3)
        seconds=0.$((RANDOM % 9 + 1))$((RANDOM % 10))
        xdotool keydown "$key"; sleep "1$seconds"; xdotool keyup "$key"
        echo "hold 1 $key" ;;
      8 | 9)  # a key and its opposite, each held down as long (repeats start after 0.66 s)
        key=$(pick Prior Next Up Down Left Right)
        n=$((RANDOM % 9 + 4))
        seconds=$((n / 10)).$((n % 10))
        xdotool keydown "$key"; sleep "$seconds"; xdotool keyup "$key"
        xdotool keydown "${opposite[$key]}"; sleep "$seconds"; xdotool keyup "${opposite[$key]}"
        echo "hold 2 $key" ;;
    esac
    sleep "0.0$((RANDOM % 10))"
  done >"$storm_log"
}

# Set the cube turning about both axes, and draw every combination of lighting, filter and
# blending, near and at the start distance, so that what the driver builds for each is there
# before memory is watched.
xdotool key --repeat "$spin_y" --delay 15 Right
xdotool key --repeat "$spin_x" --delay 15 Down
for blending in off on; do
  for lighting in off on; do
    for filter in nearest linear mipmapped; do
      xdotool key --repeat 60 --delay 5 Prior; sleep 0.2
      xdotool key --repeat 60 --delay 5 Next; sleep 0.2
      xdotool key F2
    done
    xdotool key F1
  done
  xdotool key F3
done
storm &
STORM_PID=$!
"$TETHER" --adopt "$STORM_PID" &  # the storm ends with this script, however it ends
stop_storm() {
  [[ -n "${STORM_PID:-}" ]] || return 0
  touch "$WORKDIR/stop"
  wait "$STORM_PID" || true
  STORM_PID=
  xdotool keyup F1 F2 F3 Prior Next Up Down Left Right shift 2>/dev/null || true
}
trap 'stop_storm; cleanup' EXIT

# --- the watch -------------------------------------------------------------------------------
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$TEXCUBE_PID/status"; }
picture() { import -window "$win" rgb:- | md5sum; }
alive() { kill -0 "$TEXCUBE_PID" 2>/dev/null && [[ $(ps -o stat= -p "$TEXCUBE_PID") != Z* ]]; }

SECONDS=0
samples=0 changed=0 longest_still=0
last_picture=$(picture) last_change=0 last_ticks=$(cpu_ticks) last_busy=0
rss_times=() rss_values=()
while ((SECONDS < duration)); do
  sleep "$sample_every"
  if ! alive; then
    stop_storm
    wait_exit 1
    fail "the viewer ended at ${SECONDS}s with status $EXIT_STATUS: $(cat "$WORKDIR/stderr")"
  fi
  [[ $(xdotool getwindowfocus) == "$win" ]] || fail "the viewer lost the focus at ${SECONDS}s"
  samples=$((samples + 1))
  now=$SECONDS

  # Focused, the frame loop never sleeps, so a stopped clock of CPU time is a hang too.
  ticks=$(cpu_ticks)
  ((ticks > last_ticks)) && last_busy=$now
  last_ticks=$ticks
  ((now - last_busy <= max_still_seconds)) ||
    fail "hang: no CPU time used for $((now - last_busy))s at ${now}s"
  shot=$(picture)
  if [[ "$shot" != "$last_picture" ]]; then
    changed=$((changed + 1)) last_change=$now last_picture=$shot
  fi
  still=$((now - last_change))
  ((still > longest_still)) && longest_still=$still
  if ((still > max_still_seconds)); then
    import -window "$win" "$ARTIFACTS/soak-hang.png"
    fail "hang: no new frame for ${still}s at ${now}s (see soak-hang.png)"
  fi

  rss_times+=("$now") rss_values+=("$(rss_kib)")
done
stop_storm

# The driver holds about 1 MiB more in some states than in others, and the storm leaves each
# state for seconds at a time; the lowest resident size over a stretch of the run leaves that
# out, and a leak raises it all the same. Compared: the second half of the settling time, and
# the last stretch as long as the settling time.
lowest_between() {  # FROM TO: the lowest sample taken in [FROM, TO] seconds
  local i low=
  for i in "${!rss_times[@]}"; do
    ((rss_times[i] >= $1 && rss_times[i] <= $2)) || continue
    [[ -n "$low" ]] && ((rss_values[i] >= low)) || low=${rss_values[i]}
  done
  echo "$low"
}
settled_floor=$(lowest_between $((settle / 2)) "$settle")
end_floor=$(lowest_between $((duration - settle)) "$duration")
growth=$((end_floor - settled_floor))
settled_rss=$(lowest_between "$settle" $((settle + sample_every)))
end_rss=${rss_values[-1]}
max_rss=$(printf '%s\n' "${rss_values[@]}" | sort -n | tail -n1)
((growth <= max_growth_kib)) ||
  fail "resident memory grew ${growth} KiB after ${settle}s (lowest ${settled_floor} KiB before, ${end_floor} KiB at the end)"

xdotool windowfocus --sync "$win"
xdotool key Escape  # to the focused viewer; its window is gone before the key-up
wait_exit 20
[[ "$EXIT_STATUS" == 0 ]] || fail "exit status $EXIT_STATUS after Escape"
expect_no_messages

presses=$(awk '$1 == "press" { n += $2 } END { print n + 0 }' "$storm_log")
holds=$(awk '$1 == "hold" { n += $2 } END { print n + 0 }' "$storm_log")
actions=$(wc -l <"$storm_log")
echo "soak: ${duration}s; ${actions} storm actions: ${presses} key presses and ${holds} held keys (auto-repeating)"
echo "soak: resident memory ${settled_rss} KiB at ${settle}s, ${end_rss} KiB at the end, ${max_rss} KiB at most"
echo "soak: lowest resident memory ${settled_floor} KiB while settling, ${end_floor} KiB in the last ${settle}s: growth ${growth} KiB"
echo "soak: ${samples} samples every ${sample_every}s; the picture changed in ${changed}; longest without a new frame ${longest_still}s"
echo "PASS"
