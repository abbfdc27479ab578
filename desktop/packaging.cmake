# The Debian package, made by CPack: `cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr (script/package does both).
set(CPACK_PACKAGE_NAME texcube)
set(CPACK_PACKAGE_VENDOR "texcube developers")
set(CPACK_PACKAGE_CONTACT "${TEXCUBE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of one textured cube, spun from the keyboard")
set(CPACK_PACKAGE_DESCRIPTION
  "texcube shows one cube, textured with one picture, optionally lit and blended, spun and\n\
moved from the keyboard. It draws with fixed-function OpenGL and GLU in a window\n\
opened through SDL2. Its menu entry starts it beside the bundled picture.")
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
# which libGL loads at run time, and the X core fonts that SDL's X11 message boxes draw with;
# on Wayland SDL shows its message boxes through zenity.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, xfonts-base")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity")

include(CPack)
