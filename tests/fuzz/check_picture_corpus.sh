#!/bin/sh
# The picture fuzzer's committed seeds are what make_picture_seeds writes: the same files, and the
# same bytes wherever the writer's bytes are fixed (our own PNG and GIF writers, libjpeg's integer
# transform). libwebp's and libheif's encoders change their bytes between releases: a committed
# seed of theirs (written on Debian 13, whose libheif reads more strictly than Debian 12's writes a
# turned HEIC) must still fit.
# Usage: check_picture_corpus.sh MAKER OUTPUT COMMITTED
set -eu
maker=$1 made=$2 committed=$3
rm -rf "$made" && mkdir -p "$made"
"$maker" "$made"
(cd "$made" && find . -type f | sort) >"$made.names"
(cd "$committed" && find . -type f | sort) | diff "$made.names" -
diff -r -x '*.webp' -x '*.heic' -x '*.avif' "$made" "$committed"
find "$committed" -type f \( -name '*.webp' -o -name '*.heic' -o -name '*.avif' \) \
  -exec "$maker" --fit {} +
