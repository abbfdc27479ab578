#!/usr/bin/env bash
# Runs inside a brand-new minimal root (script/clean-room), as script/package arranges: the
# package's own tests (debian/tests) from its source package, on the binary package given, with
# autopkgtest's null runner (this root is the testbed, and goes when the tests end). autopkgtest
# installs the package and what each test depends on. The logs land in out/autopkgtest/.
# Usage: autopkgtest_in_root.sh PACKAGE.deb SOURCE.dsc
set -euo pipefail
source script/lib/packages.sh
need_packages autopkgtest
rm -rf out/autopkgtest out/autopkgtest-summary.txt
status=0
autopkgtest --output-dir out/autopkgtest --summary out/autopkgtest-summary.txt -B \
  "$1" "$2" -- null >/dev/null 2>&1 || status=$?
# Its log has every step, apt's included: its end is shown only when something failed.
((status == 0)) || tail -n 80 out/autopkgtest/log >&2
echo "== autopkgtest summary (status $status)" >&2
cat out/autopkgtest-summary.txt >&2
exit "$status"
