#!/usr/bin/env bash
# Runs inside a brand-new minimal Debian root (script/clean-room), as deb_install_test.sh
# arranges: installs the package with apt, starts the viewer from its menu entry as an ordinary
# user on a private Xvfb, checks the picture, then removes and purges the package and checks
# that nothing of it is left.  Usage: in_root.sh PACKAGE.deb
set -euo pipefail
deb=$1
apt=(apt-get -o DPkg::Lock::Timeout=900 -y -qq)

"${apt[@]}" update
# The package first and alone, so that no test tool brings in something it forgot to depend on.
"${apt[@]}" install "./$deb"
source script/lib/packages.sh
need_packages display

export ARTIFACTS=/src/out/install-e2e
mkdir -p "$ARTIFACTS"
WORKDIR=$(mktemp -d)
trap 'rm -rf "$WORKDIR"' EXIT
# Only the helpers this root needs: what it starts is tied to this shell (tests/support/tether).
source tests/install/desktop_entry.sh

mapfile -t owned < <(dpkg -L texcube | grep -vx '/\.')
entry=$(printf '%s\n' "${owned[@]}" | grep '^/usr/share/applications/.*\.desktop$') ||
  fail "the package has no menu entry"

start_display
# A desktop user is not root and has a home of their own.
home=$(mktemp -d)
chown nobody:nogroup "$home"
expect_picture_from_entry "$entry" \
  env HOME="$home" setpriv --reuid=nobody --regid=nogroup --clear-groups
echo "started from the menu entry: ok"

# Removed, nothing of the package stays: a path left must be a folder other packages still use.
left_behind() {
  local path
  for path in "${owned[@]}"; do
    [[ -e "$path" || -L "$path" ]] || continue
    if [[ -d "$path" && ! -L "$path" ]]; then
      dpkg -S "$path" >/dev/null 2>&1 && continue
      [[ -n $(ls -A "$path") ]] && continue
    fi
    echo "$path"
  done
}
"${apt[@]}" remove texcube
left=$(left_behind)
[[ -z "$left" ]] || fail "left behind after apt-get remove: $left"
# Once removed, a package installed from a file is unknown to apt; dpkg purges what it still has.
dpkg --purge texcube
[[ $(dpkg-query -W -f='${db:Status-Status}' texcube 2>/dev/null || true) =~ ^(not-installed)?$ ]] ||
  fail "dpkg still knows texcube after purge"
echo "removed and purged: nothing left of ${#owned[@]} paths"
echo "PASS"
