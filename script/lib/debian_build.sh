# Building the Debian source package, for script/package and script/reproducible. Sourced from
# the checkout's top, not run.
#
#   unpack_tree FOLDER          copies this checkout's files (what .gitignore leaves out stays out)
#                               into FOLDER, a new source tree
#   build_debian TREE ROW       dpkg-buildpackage in TREE (source and binary, unsigned) under the
#                               conditions of build_conditions' ROW; the packages land beside TREE,
#                               the build's log in TREE.log
#   debian_version              the version of debian/changelog's newest entry

# Two builds' conditions, as different as a builder's may be: time zone (POSIX strings, which
# need no tzdata), locale, umask, parallel jobs (as many as there are cores, or one). The folder
# differs too: the caller picks it.
# TZ | LC_ALL | umask | jobs
build_conditions=(
  "UTC0|C.UTF-8|0022|auto"
  "<+14>-14|C|0002|1"
)

unpack_tree() {
  local folder=$1 ignored
  mapfile -t ignored < <(sed -E '/^(#|$)/d; s#/$##; s#^/#./#; s#^#--exclude=#' .gitignore)
  mkdir -p "$folder"
  tar -c --exclude-vcs "${ignored[@]}" -f - . | tar -x -C "$folder"
}

build_debian() {
  local tree=$1 tz locale mask jobs
  IFS='|' read -r tz locale mask jobs <<<"${build_conditions[$2]}"
  # Unsigned: a local build.
  if ! (cd "$tree" && umask "$mask" && env TZ="$tz" LC_ALL="$locale" LANGUAGE= \
    dpkg-buildpackage -us -uc -J"$jobs" >"$tree.log" 2>&1); then
    tail -n 40 "$tree.log" >&2
    echo "dpkg-buildpackage failed in $tree (TZ=$tz LC_ALL=$locale umask $mask jobs $jobs)" >&2
    return 1
  fi
}

debian_version() { dpkg-parsechangelog -l debian/changelog -S Version; }
