#!/usr/bin/env bash
# Runs the encoder oracle (test_encoders.py) with Debian's Python, whose modules it needs: a
# python3 earlier on the PATH may be another one without them. Exit status 77 skips, naming the
# missing tool. Usage: run.sh DECODE_BITMAP BASETEMP
set -euo pipefail
python=/usr/bin/python3
missing=()
[[ -x "$python" ]] || missing+=(python3)
if [[ -x "$python" ]]; then
  "$python" -c 'import pytest' 2>/dev/null || missing+=(python3-pytest)
  "$python" -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
fi
command -v convert >/dev/null || missing+=(imagemagick)
if ((${#missing[@]} > 0)); then
  echo "SKIP: missing ${missing[*]}" >&2
  exit 77
fi
export DECODE_BITMAP=$1
export PYTHONDONTWRITEBYTECODE=1
# The pictures are tiny: ImageMagick's worker threads only wait for each other on a busy machine.
export MAGICK_THREAD_LIMIT=1
exec "$python" -m pytest -q -p no:cacheprovider --noconftest --basetemp "$2" "$(dirname "$0")/test_encoders.py"
