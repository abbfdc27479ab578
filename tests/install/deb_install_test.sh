#!/usr/bin/env bash
# The Debian package as a user meets it: script/package builds and checks it here, then a
# brand-new minimal Debian root installs it with apt, starts it from its menu entry and removes
# it again (in_root.sh). The clean room needs root: anyone else skips.
# Expects VERSION (the project's version).
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: the clean room needs root"
  exit 77
fi
script/package
deb="out/texcube_${VERSION}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "FAIL: script/package made no $deb" >&2; exit 1; }
# The root has no compiler: the tether the tests start things through comes along, built here.
tests/support/tether --path >/dev/null
script/clean-room --with "$deb" --with build/tether bash tests/install/in_root.sh "$deb"
