#!/usr/bin/env bash
# Compares the page with the desktop viewer at the same settings: the desktop under a private
# Xvfb (faithfulness_desktop.py, with the end-to-end harness), the page in headless Chromium, then
# a table of differences. Needs the desktop build (build/debug) and out/web (script/web).
# Usage: tests/web/faithfulness.sh [FOLDER for the screenshots]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export TEXCUBE=${TEXCUBE:-$root/build/debug/texcube}
export TEXTURE=$root/assets/texture1.bmp
# The Python tests' harness (tests/harness), imported as the pytest files import it.
export PYTHONPATH=$root/tests${PYTHONPATH:+:$PYTHONPATH}
# Absolute: the comparison below runs from this folder.
folder=$(realpath -m "${1:-$root/build/faithfulness}")
tether=$root/tests/support/tether

# The settings, one a line (NAME|KEYS|UNDO), as the page's side reads them too.
(cd "$here" && node --input-type=module -e "
  import { SETTINGS } from './settings.mjs';
  for (const s of SETTINGS) console.log([s.name, s.keys.join(' '), s.undo.join(' ')].join('|'));
") | "$tether" -- /usr/bin/python3 "$here/faithfulness_desktop.py" "$folder"

cd "$here" && "$tether" -- node faithfulness.mjs "$folder"
