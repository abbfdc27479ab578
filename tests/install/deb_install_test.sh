#!/usr/bin/env bash
# The Debian package as a user meets it: script/package builds and checks it here, then a
# brand-new minimal root of this machine's own Debian release installs it with apt, starts it from
# its menu entry and removes it again (in_root.sh). The clean room needs root: as another user
# it goes through sudo, and skips without it.
# Expects VERSION (the project's version).
set -euo pipefail
cd "$(dirname "$0")/../.."
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    as_root=(sudo -n --preserve-env=CLEAN_ROOM_CACHE,CI)
  else
    echo "SKIP: the clean room needs root, or sudo without a password"
    exit 77
  fi
fi
script/package
deb="out/texcube_${VERSION}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "FAIL: script/package made no $deb" >&2; exit 1; }
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# The root has no compiler: the tether the tests start things through comes along, built here.
tests/support/tether --path >/dev/null
"${as_root[@]}" script/clean-room --release "$release" --with "$deb" --with build/tether \
  bash tests/install/in_root.sh "$deb"
