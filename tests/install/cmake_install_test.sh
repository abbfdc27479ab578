#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file in its place and nothing else, the menu
# entry and the AppStream metadata valid and pointing into that prefix, icons of their sizes,
# and the viewer started from the entry shows the picture.
# Expects BUILD_DIR (a built tree), SOURCE_DIR, APP_ID, VERSION, ICON_SIZES and ARTIFACTS.
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null ||
    { echo "SKIP: $tool is missing (script/test installs it before the tests run)"; exit 77; }
done
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/desktop_entry.sh"

prefix="$WORKDIR/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$WORKDIR/install.log" ||
  fail "cmake --install failed: $(cat "$WORKDIR/install.log")"

entry="share/applications/$APP_ID.desktop"
metainfo="share/metainfo/$APP_ID.metainfo.xml"
expected=(bin/texcube share/texcube/texture1.bmp "$entry" "$metainfo" share/man/man1/texcube.1.gz
  share/doc/texcube/copyright share/doc/texcube/changelog.gz)
for size in $ICON_SIZES; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/texcube.png")
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[[ "$installed" == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
  fail "installed files differ from the expected ones: $(diff <(echo "$installed") \
    <(printf '%s\n' "${expected[@]}" | sort))"
[[ -x "$prefix/bin/texcube" ]] || fail "bin/texcube is not executable"
cmp "$prefix/share/texcube/texture1.bmp" "$SOURCE_DIR/assets/texture1.bmp" ||
  fail "the installed picture is not the bundled one"
echo "files: ${#expected[@]}, each in its place"

# The entry and the manual page name this prefix, not the one the build was configured with.
[[ $(entry_key "$prefix/$entry" Exec) == "$prefix/bin/texcube" ]] || fail "Exec= is not in $prefix"
[[ $(entry_key "$prefix/$entry" Path) == "$prefix/share/texcube" ]] || fail "Path= is not in $prefix"
zcat "$prefix/share/man/man1/texcube.1.gz" | grep -q "^\.I $prefix/share/texcube/texture1.bmp$" ||
  fail "the manual page does not name the installed picture"
zcat "$prefix/share/man/man1/texcube.1.gz" | grep -q "^\.TH TEXCUBE 1 .*\"texcube $VERSION\"" ||
  fail "the manual page does not carry version $VERSION"
grep -q "<release version=\"$VERSION\"" "$prefix/$metainfo" || fail "metainfo lacks release $VERSION"

validation=$(desktop-file-validate "$prefix/$entry" 2>&1) || fail "desktop-file-validate: $validation"
[[ -z "$validation" ]] || fail "desktop-file-validate: $validation"
appstreamcli validate --no-net --strict --pedantic "$prefix/$metainfo" >"$WORKDIR/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$WORKDIR/appstream.log")"
echo "validators: entry and metadata clean"

# Each icon is as large as its folder says: a cube, opaque in the middle, on a clear ground.
for size in $ICON_SIZES; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/texcube.png"
  centre=$((size / 2))
  facts=$(convert "$icon" -format "%w %h %[fx:p{0,0}.a] %[fx:p{$centre,$centre}.a]" info:) ||
    fail "$icon cannot be read"
  [[ "$facts" == "$size $size 0 1" ]] || fail "$icon: size, corner and centre alpha are $facts"
done
echo "icons: $ICON_SIZES"

start_display
expect_picture_from_entry "$prefix/$entry"
echo "PASS"
