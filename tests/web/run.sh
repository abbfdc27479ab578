#!/usr/bin/env bash
# Runs the page tests in headless Chromium with node's test runner over tests/web. Installs
# nothing: script/test installs Chromium and node and this folder's node modules first; when
# any is missing, the tests skip (exit 77) and say which. page.test.mjs drives the page as a user
# would; faces.test.mjs checks every face against the faces' table the GL tests read (tests/expected/pixels.json).
# The colour test needs colord-data's profiles and liblcms2-utils' transicc as well.
set -euo pipefail
cd "$(dirname "$0")"

[[ -f ../../out/web/index.html ]] || { echo "FAIL: out/web is not built (script/web)" >&2; exit 1; }

skip() {
  echo "SKIP: $* (script/test installs it before the tests run)" >&2
  exit 77
}
[[ -x "${CHROMIUM:-/usr/bin/chromium}" ]] || skip "Chromium is missing"
command -v node >/dev/null || skip "node is missing"
cmp -s package-lock.json node_modules/.texcube-lock 2>/dev/null ||
  skip "tests/web/node_modules is missing or older than package-lock.json (npm ci there)"

mkdir -p "${ARTIFACTS:=../../build/web-artifacts}"
export ARTIFACTS
# A test that skips says which tool it misses; it makes the run a skip too, as a missing browser
# does, so that a test left out cannot pass for green.
report=$ARTIFACTS/web-tests.tap
node --test --test-reporter=tap page.test.mjs faces.test.mjs app.test.mjs | tee "$report"
if skipped=$(grep -m1 -o '# SKIP .*' "$report"); then
  skip "a page test skipped: ${skipped#\# SKIP }"
fi
