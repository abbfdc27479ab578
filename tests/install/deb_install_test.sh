#!/usr/bin/env bash
# The Debian package as a user meets it: script/package builds and checks it here (autopkgtest
# included), then a brand-new minimal root of this machine's own Debian release installs it with
# apt, starts it from its menu entry and removes it again (in_root.sh). The clean rooms need
# root: as another user they go through sudo, and this skips without it.
# Expects VERSION (the project's version).
set -euo pipefail
cd "$(dirname "$0")/../.."
source script/lib/as_root.sh
if [[ ! -v AS_ROOT ]]; then
  echo "SKIP: the clean room needs root, or sudo without a password"
  exit 77
fi
script/package
deb="out/texcube_${VERSION}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "FAIL: script/package made no $deb" >&2; exit 1; }
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# The root has no compiler: the tether the tests start things through comes along, built here.
tests/support/tether --path >/dev/null
"${AS_ROOT[@]}" script/clean-room --release "$release" --with "$deb" --with build/tether \
  bash tests/install/in_root.sh "$deb"
