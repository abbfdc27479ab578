#!/usr/bin/env bash
# The real viewer started next to a broken "texture1.bmp": each fault either is refused (one
# "GL initialization failed." message, the reader's reason on standard error, a white cube) or
# is read the way platform/bitmap.h describes (no message, the picture shown); never a crash.
source "$(dirname "$0")/../e2e/lib.sh"

# --- the faults: make_<name> puts the broken file (or nothing) into WORKDIR --------------------

# le32 VALUE: four bytes, least significant first, as BMP headers store numbers.
le32() {
  local v=$1
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) \
    $((v >> 16 & 255)) $((v >> 24 & 255)))"
}
# forge_size WIDTH HEIGHT: the bundled picture with other dimensions written into its header.
forge_size() {
  use_texture "$TEXTURE"
  { le32 "$1"; le32 "$2"; } |
    dd of="$WORKDIR/texture1.bmp" bs=1 seek=18 conv=notrunc status=none
}

ROW_BYTES=$((256 * 3))  # the bundled picture: 256x256, 24 bits, bottom-up, pixels at byte 54

make_bundled() { use_texture "$TEXTURE"; }
make_missing() { :; }
make_directory() { mkdir "$WORKDIR/texture1.bmp"; }
# Opened without blocking and refused as no regular file, so no writer is ever needed.
make_fifo() { mkfifo "$WORKDIR/texture1.bmp"; }
make_unreadable() {
  use_texture "$TEXTURE"
  chmod 000 "$WORKDIR/texture1.bmp"
}
make_not_bitmap() { echo "just some text" >"$WORKDIR/texture1.bmp"; }
make_empty() { : >"$WORKDIR/texture1.bmp"; }
make_short_header() { head -c 30 "$TEXTURE" >"$WORKDIR/texture1.bmp"; }
# Only the bottom half of the rows: the picture's top half is missing.
make_short_rows() { head -c $((54 + 128 * ROW_BYTES)) "$TEXTURE" >"$WORKDIR/texture1.bmp"; }
# 30000x30000 claimed, 256x256 stored: every row of the decoded corner lies past the end.
make_huge() { forge_size 30000 30000; }
# So large that the pixel array could not even be addressed.
make_unaddressable() { forge_size 2147483647 2147483647; }

# --- running one case --------------------------------------------------------------------------

# Root reads any file whatever its mode, so as root the unreadable case runs the viewer as nobody,
# with a home folder of its own as any user has: given root's HOME, Mesa would say on standard
# error that it cannot make its shader cache there. The viewer is copied where nobody can run it
# (the build tree may be in a folder only root can enter). As another user the file is unreadable
# already, unless that user may read any file (a capability); only then is the case not run.
start_texcube_unreadable() {
  if [[ $(id -u) != 0 ]]; then
    [[ ! -r "$WORKDIR/texture1.bmp" ]] || return 1
    start_texcube
    return 0
  fi
  local nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$WORKDIR"  # mktemp's folder is root's alone
  mkdir "$WORKDIR/home"
  cp "$TEXCUBE" "$WORKDIR/home/texcube"
  chown -R 65534:65534 "$WORKDIR/home"
  run_viewer "$WORKDIR" env HOME="$WORKDIR/home" "${nobody[@]}" "$WORKDIR/home/texcube"
}

viewer_state() {
  echo "viewer threads:" $(ps -L -o stat=,wchan= -p "$TEXCUBE_PID" | tr -s ' ' | paste -sd,)
  echo "said: $(cat "$WORKDIR/stderr")"
}

# peak_kib VmHWM|VmPeak: the viewer's largest resident or virtual size so far.
peak_kib() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$TEXCUBE_PID/status"; }

# Colours on the front face, at offsets from its centre: "dx dy R G B" each.
WHITE_FACE=("0 0 255 255 255" "-115 115 255 255 255" "115 -115 255 255 255")
BLACK_FACE=("0 0 0 0 0" "-115 115 0 0 0" "115 -115 0 0 0")
BUNDLED_FACE=("-115 115 255 255 0" "-76 -24 255 0 0" "115 -115 255 0 255")
# The picture's top half black: on the face, a quarter turn counter-clockwise, its left half.
BOTTOM_HALF_FACE=("-115 115 0 0 0" "-76 -24 0 0 0" "115 115 255 255 255" "115 -115 255 0 255")

# check_case NAME REASON PROBES...: REASON is the reader's refusal on standard error, or "" when
# the file must be read without a word.
check_case() {
  local name=$1 reason=$2
  shift 2
  rm -rf "$WORKDIR"/* "$WORKDIR/stderr"
  "make_$name"
  if [[ "$name" == unreadable ]]; then
    start_texcube_unreadable || {
      echo "SKIP $name: this user ($(id -un)) reads the file despite its mode 000"
      return
    }
  else
    start_texcube
  fi
  if [[ -n "$reason" ]]; then
    (wait_for_window "texcube" >/dev/null) || fail "$name: no message; $(viewer_state)"
    answer_message "texcube"
  fi
  local win shot probe
  win=$(texcube_window) || fail "$name: no window; $(viewer_state)"
  sleep 1
  kill -0 "$TEXCUBE_PID" 2>/dev/null || fail "$name: the viewer is gone"
  LAST_PEAK_RSS=$(peak_kib VmHWM) LAST_PEAK_VM=$(peak_kib VmPeak)
  shot=$(screenshot "fault-$name")

  if [[ -n "$reason" ]]; then
    [[ $(grep -c "^texcube: GL initialization failed.$" "$WORKDIR/stderr") == 1 ]] ||
      fail "$name: not exactly one 'GL initialization failed.': $(cat "$WORKDIR/stderr")"
    grep -qx "texcube: cannot read texture1.bmp: $reason" "$WORKDIR/stderr" ||
      fail "$name: expected the reason '$reason': $(cat "$WORKDIR/stderr")"
    [[ $(wc -l <"$WORKDIR/stderr") == 2 ]] || fail "$name: other messages: $(cat "$WORKDIR/stderr")"
  else
    expect_no_messages "$name"
  fi
  for probe in "$@"; do
    local dx dy r g b rgb
    read -r dx dy r g b <<<"$probe"
    rgb=$(pixel "$shot" $((CENTRE_X + dx)) $((CENTRE_Y + dy)))
    close_to "$rgb" "$r $g $b" || fail "$name: at ($dx, $dy) on the face $rgb, expected $r $g $b ($shot)"
  done

  xdotool key Escape  # to the focused viewer; its window is gone before the key-up
  wait_exit 10
  [[ "$EXIT_STATUS" == 0 ]] || fail "$name: exit status $EXIT_STATUS"
  echo "$name: ok (peak resident ${LAST_PEAK_RSS} KiB, virtual ${LAST_PEAK_VM} KiB)"
}

start_display

#          name            the reader's refusal (none: read)              what the face shows
check_case bundled         ""                                             "${BUNDLED_FACE[@]}"
BASELINE_PEAK_RSS=$LAST_PEAK_RSS BASELINE_PEAK_VM=$LAST_PEAK_VM
check_case missing         "the file cannot be opened or read"            "${WHITE_FACE[@]}"
check_case directory       "the file cannot be opened or read"            "${WHITE_FACE[@]}"
check_case fifo            "the file cannot be opened or read"            "${WHITE_FACE[@]}"
check_case unreadable      "the file cannot be opened or read"            "${WHITE_FACE[@]}"
check_case not_bitmap      'not a BMP file (does not begin with "BM")'    "${WHITE_FACE[@]}"
check_case short_header    "the file ends inside its headers"             "${WHITE_FACE[@]}"
check_case unaddressable   "invalid image dimensions"                     "${WHITE_FACE[@]}"
check_case empty           ""                                             "${WHITE_FACE[@]}"
check_case short_rows      ""                                             "${BOTTOM_HALF_FACE[@]}"
check_case huge            ""                                             "${BLACK_FACE[@]}"

# The reader's memory is bounded by the 256x256 corner, whatever the header claims (30000x30000
# would be 3.4 GiB of colours): the huge file may cost no more than a little over the bundled
# one in memory used, and not much more in memory merely reserved (threads reserve 64 MiB each).
((LAST_PEAK_RSS <= BASELINE_PEAK_RSS + 8192)) ||
  fail "huge: peak resident ${LAST_PEAK_RSS} KiB against ${BASELINE_PEAK_RSS} KiB for the bundled picture"
((LAST_PEAK_VM <= BASELINE_PEAK_VM + 524288)) ||
  fail "huge: peak virtual ${LAST_PEAK_VM} KiB against ${BASELINE_PEAK_VM} KiB for the bundled picture"
echo "PASS"
