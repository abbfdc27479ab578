#!/usr/bin/env bash
# Compares the page with the desktop viewer at the same settings: the desktop under a private
# Xvfb (the end-to-end helpers), the page in headless Chromium, then a table of differences.
# Needs the desktop build (build/debug) and out/web (script/web).
# Usage: tests/web/faithfulness.sh [FOLDER for the screenshots]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export TEXCUBE=${TEXCUBE:-$root/build/debug/texcube}
# Absolute: the comparison below runs from this folder.
ARTIFACTS=$(realpath -m "${1:-$root/build/faithfulness}")
export ARTIFACTS
source "$root/tests/e2e/lib.sh"

start_display
use_texture "$root/assets/texture1.bmp"
start_texcube
win=$(texcube_window)
sleep 1

# The browser's key names as xdotool's.
xkey() {
  case $1 in
    PageDown) echo Next ;; PageUp) echo Prior ;; *) echo "$1" ;;
  esac
}
while IFS='|' read -r name keys undo; do
  for key in $keys; do xdotool key --window "$win" --delay 5 "$(xkey "$key")"; done
  sleep 0.5
  shot=$(screenshot "desktop-screen-$name")
  convert "$shot" -crop 648x507+110+46 +repage "PNG24:$ARTIFACTS/desktop-$name.png"
  for key in $undo; do xdotool key --window "$win" --delay 5 "$(xkey "$key")"; done
done < <(cd "$here" && node --input-type=module -e "
  import { SETTINGS } from './settings.mjs';
  for (const s of SETTINGS) console.log([s.name, s.keys.join(' '), s.undo.join(' ')].join('|'));
")
# The viewer closes on the key press, so the window may be gone before xdotool sends the release;
# wait_exit is what checks that it ended.
xdotool key --window "$win" Escape 2>/dev/null || true
wait_exit 10

cd "$here" && node faithfulness.mjs "$ARTIFACTS"
