#!/usr/bin/env bash
# Runs the page tests in headless Chromium: installs Chromium and node (Debian's packages) if
# missing, puppeteer-core from the lock file, then node's test runner over tests/web.
set -euo pipefail
cd "$(dirname "$0")"

[[ -f ../../out/web/index.html ]] || { echo "FAIL: out/web is not built (script/web)" >&2; exit 1; }

missing=()
[[ -x /usr/bin/chromium ]] || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]} > 0)); then
  echo "texcube: installing ${missing[*]}" >&2
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

# The system's Chromium is the browser: puppeteer must not fetch one of its own.
if ! cmp -s package-lock.json node_modules/.texcube-lock 2>/dev/null; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.texcube-lock
fi

mkdir -p "${ARTIFACTS:=../../build/web-artifacts}"
export ARTIFACTS
exec node --test page.test.mjs
