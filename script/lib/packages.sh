# The Debian packages each job needs, and the one way the scripts install them. Sourced, not run.
#
#   need_packages JOB...   installs what the jobs need and is missing: as root with apt-get, as
#                          another user through `sudo -n` (or through sudo asking for the password,
#                          at a terminal, for a member of group sudo); otherwise prints the one
#                          apt-get line to run and exits 1. With TEXCUBE_NO_INSTALL=1 (set for the tests, which
#                          must not change the machine they run on) it installs nothing and exits
#                          77, CTest's skip code, naming what is missing.
#
# Each job's list was found by running its script in a brand-new minimal Debian root
# (script/clean-room), on each release CI proves, not by guess. No versioned package names: the
# unversioned ones follow each release's default.

# Debian 12's libheif has its codecs built in; from Debian 13 on each is a plugin of its own.
if [[ $(. /etc/os-release && echo "${VERSION_CODENAME:-}") == bookworm ]]; then
  heif_decoders=()
  heif_encoders=()
else
  heif_decoders=(libheif-plugin-libde265 libheif-plugin-dav1d)
  heif_encoders=(libheif-plugin-x265 libheif-plugin-aomenc)
fi

# What the viewer itself is built from: CMake, Ninja, and the headers and libraries it links, the
# pictures' reference libraries among them (libjpeg-turbo, libspng, libwebp, giflib, libheif),
# Little CMS, which converts a picture's colour profile to the display's, libX11, which reads the
# display's profile from the X server and asks it whether a window manager runs there (for full
# screen), libdbus-1, which asks the desktop portal for a file chooser, and zlib, which deflates
# the icons.
# appstreamcli's version picks the AppStream metadata's form (desktop/CMakeLists.txt). This is the
# Debian source package's Build-Depends (debian/control), beside debhelper and the compiler that
# build-essential brings; tests/install/build_depends.sh holds the two lists together.
packages_viewer_build=(
  cmake ninja-build pkgconf libsdl2-dev libgl-dev libglu1-mesa-dev libwayland-dev libx11-dev
  libdbus-1-dev libjpeg-dev libspng-dev libwebp-dev libgif-dev libheif-dev liblcms2-dev appstream
  zlib1g-dev
)
# Building and testing it here: the compilers, the lint tools, what the tests link, and the
# encoders the tests write HEIC and AVIF with (the picture benchmark writes its photographs
# through the same libraries). The Wayland drop test's drag source is a client built from the
# xdg-shell protocol (wayland-protocols).
packages_build=(
  "${packages_viewer_build[@]}" g++ clang libclang-rt-dev clang-format clang-tidy
  wayland-protocols libgtest-dev libbenchmark-dev
  "${heif_decoders[@]}" "${heif_encoders[@]}"
)
# Running the viewer: Mesa's OpenGL driver, the X core fonts that SDL's own message boxes draw
# with, and libheif with its HEIC and AVIF decoders, which it opens at run time.
packages_run=(libgl1-mesa-dri xfonts-base libheif1 "${heif_decoders[@]}")
# A private X server, real keys, screenshots (script/run's headless mode, and every test that
# draws), and the C compiler that builds the tether everything started beside them runs under.
packages_display=(xvfb xauth xdotool x11-utils imagemagick procps gcc libc6-dev)
# The rest of the everyday tests: the end-to-end harness (pytest, X from Python, pictures read in
# process) and the bitmap reader's comparison with other encoders (tests/oracle/), memcheck, clean
# roots for the installed package; on Wayland, window decorations and message dialogs, and a
# compositor and an X11 window manager to test under; a private session bus and the stand-in
# desktop portal that serves the file chooser on it (D-Bus and GLib from Python).
packages_test=(
  "${packages_display[@]}" python3 python3-pytest python3-xlib python3-pil valgrind debootstrap colord-data
  libdecor-0-plugin-1-cairo zenity weston openbox dbus-daemon python3-dbus python3-gi
)
# The picture benchmark's HEIC photograph, written and read through libheif's codecs; the
# animation benchmark's GIF, written with Pillow, and its peak memory, read by GNU time.
packages_bench=("${heif_decoders[@]}" "${heif_encoders[@]}" python3 python3-pil time)
# Every core kept busy while the suite runs (script/stress).
packages_stress=(stress-ng)
# The browser page's build (the browser decodes its pictures), and the minifier of its script;
# script/web --serve compresses what it sends with brotli (or Python's own gzip). The build
# machine's own g++ and zlib build the icon's painter, which the page's build runs
# (cmake/build_tools.cmake).
packages_web=(emscripten cmake ninja-build python3 python3-brotli terser g++ zlib1g-dev)
# The page's tests: a browser, and node with npm for the test runner's modules. A node installed
# from elsewhere (with its own npm) will do: these two are looked for as commands. The colour
# test tags its pictures with colord-data's profiles and converts their colours for reference
# with Little CMS's transicc (liblcms2-utils).
packages_web_test=(chromium nodejs:node npm:npm colord-data liblcms2-utils)
# The page against three.js (script/bench-web): the page tests' browser and node, and the C
# compiler that builds the tether node and Chromium run under.
packages_web_bench=("${packages_web_test[@]}" gcc libc6-dev)
# The Debian package: dpkg-buildpackage with build-essential (which every package build may
# assume) and debhelper (the viewer's own build needs the build job too), lintian and the two
# metadata validators, hardening-check (devscripts), and diffoscope to show how two builds differ
# should they ever (script/reproducible).
packages_package=(
  dpkg-dev build-essential debhelper lintian desktop-file-utils appstream devscripts
  diffoscope-minimal
)
# The installed package's own tests (debian/tests), run in a root that holds only the package:
# autopkgtest installs what each test depends on itself.
packages_autopkgtest=(autopkgtest)
# Continuous integration's ordinary user, who may use sudo without a password (.ci/as-user).
packages_ci=(sudo)
# The Windows build: the cross compilers, Wine, and what its tests drive the viewer with (a
# private X server, and the end-to-end harness: pytest, X from Python, pictures read in process).
# The picture libraries are cross-built from Debian's source packages (dpkg-dev unpacks them):
# make for those built with a Makefile, NASM for libjpeg-turbo's SIMD code, pkg-config for the
# viewer to find them. wixl makes the installer. The build machine's own g++ and zlib build the
# build-time tools, which the cross-build runs (cmake/build_tools.cmake): the icon's painter and
# the writer of the readme's controls, which needs nothing more. The colour tests read colord-data's
# profiles.
packages_windows=(
  cmake ninja-build make nasm pkg-config zip dpkg-dev googletest wixl
  mingw-w64 g++-mingw-w64-x86-64-posix wine wine64
  "${packages_display[@]}" python3 python3-pytest python3-xlib python3-pil python3-pefile
  g++ zlib1g-dev colord-data
)

# missing_packages JOB...: prints, one a line, the jobs' packages that are not installed. An entry
# PACKAGE:COMMAND counts as installed when COMMAND is on the PATH.
missing_packages() {
  local job entry package command status
  local -A seen=()
  for job in "$@"; do
    local -n list="packages_${job//-/_}"
    for entry in "${list[@]}"; do
      package=${entry%%:*}
      [[ -n "${seen[$package]:-}" ]] && continue
      seen[$package]=1
      if [[ "$entry" == *:* ]]; then
        command=${entry#*:}
        command -v "$command" >/dev/null && continue
      fi
      status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
      [[ "$status" == "install ok installed" ]] || echo "$package"
    done
    unset -n list
  done
}

need_packages() {
  local job missing=()
  for job in "$@"; do
    declare -p "packages_${job//-/_}" >/dev/null 2>&1 || {
      echo "texcube: no such job for packages: $job" >&2
      exit 2
    }
  done
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]} == 0)) && return 0

  if [[ "${TEXCUBE_NO_INSTALL:-}" == 1 ]]; then
    echo "SKIP: missing ${missing[*]} (script/test installs them before the tests run)" >&2
    exit 77
  fi
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    elif command -v sudo >/dev/null && [[ -t 0 ]] && groups | grep -qwE 'sudo|admin'; then
      # A person at a terminal whose sudo wants their password: sudo asks, for the install only.
      sudo=(sudo)
    else
      echo "texcube: missing ${missing[*]}, and installing needs root; please run, as root:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "texcube: installing ${missing[*]}" >&2
  # Another apt run on the machine may hold the lock for a while: wait for it rather than fail.
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}
