# The Debian package, made by CPack: `cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr (script/package does both).
set(CPACK_PACKAGE_NAME texcube)
set(CPACK_PACKAGE_VENDOR "texcube developers")
set(CPACK_PACKAGE_CONTACT "${TEXCUBE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of one textured cube, spun from the keyboard")
set(CPACK_PACKAGE_DESCRIPTION
  "texcube shows one cube, textured with one picture, optionally lit and\n\
blended, spun and moved from the keyboard. It draws with fixed-function\n\
OpenGL and GLU in a window opened through SDL2. Its menu entry starts it\n\
beside the bundled picture.")
set(CPACK_STRIP_FILES ON)
# Install with DESTDIR so that CMAKE_INSTALL_PREFIX is the real one while the package's files
# are written: the menu entry and the manual page carry those paths.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The libraries the binary links come from dpkg-shlibdeps. What it cannot see: Mesa's driver,
# which libGL loads at run time, and a way to show the viewer's messages: SDL draws its X11
# message boxes with the X core fonts and falls back to zenity. Debian's policy allows no
# package to depend on a font, and without either the viewer still runs (its messages go to
# standard error), so the two are recommended, which apt installs by default. So are libheif's
# HEIC and AVIF decoders, plugins it loads at run time from Debian 13 on (built in before).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "xfonts-base | zenity, libheif-plugin-libde265, libheif-plugin-dav1d | libheif-plugin-aomdec")

include(CPack)
