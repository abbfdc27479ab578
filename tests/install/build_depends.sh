#!/usr/bin/env bash
# The Debian source package builds from what the viewer's own build is installed from:
# debian/control's Build-Depends are script/lib/packages.sh's viewer_build job and debhelper's
# compatibility level, nothing more and nothing less, so that the two lists cannot drift apart.
set -euo pipefail
cd "$(dirname "$0")/../.."
source script/lib/packages.sh

# The field's package names, one a line: continuation lines joined, versions, architectures and
# build profiles dropped.
declared=$(awk '/^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); print; next }
                field && /^[ \t]/ { print; next }
                { field = 0 }' debian/control |
  tr ',' '\n' | sed -E 's/\([^)]*\)|\[[^]]*\]|<[^>]*>//g; s/^[[:space:]]+|[[:space:]]+$//g' |
  grep -v '^$' | sort)
expected=$(printf '%s\n' debhelper-compat "${packages_viewer_build[@]}" | sort)
if [[ "$declared" != "$expected" ]]; then
  echo "FAIL: debian/control's Build-Depends and packages.sh's viewer_build job differ" \
    "(< only in debian/control, > only in packages.sh):" >&2
  diff <(echo "$declared") <(echo "$expected") | grep '^[<>]' >&2
  exit 1
fi
echo "Build-Depends: the viewer_build job and debhelper-compat, $(grep -c . <<<"$declared") in all"
