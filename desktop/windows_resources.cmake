# The Windows executable's resources (texcube.rc): the icon, drawn at build time by make_icon as
# on Linux and packed into one .ico, which the installer takes too; the version information from
# the project's version; and the application manifest (texcube.manifest). make_icon runs on the
# build machine (cmake/build_tools.cmake).
set(TEXCUBE_WINDOWS_ICON_SIZES 16 24 32 48 64 128 256)
set(TEXCUBE_ICO ${CMAKE_CURRENT_BINARY_DIR}/texcube.ico)

add_custom_command(OUTPUT ${TEXCUBE_ICO}
  COMMAND ${TEXCUBE_MAKE_ICON} ${TEXCUBE_PICTURE} ${TEXCUBE_WINDOWS_ICON_SIZES} ${TEXCUBE_ICO}
  DEPENDS ${TEXCUBE_MAKE_ICON} ${TEXCUBE_PICTURE}
  COMMENT "Drawing the Windows icon (${TEXCUBE_WINDOWS_ICON_SIZES} pixels)")
add_custom_target(windows_icon DEPENDS ${TEXCUBE_ICO})

# FILEVERSION and PRODUCTVERSION take four numbers.
set(TEXCUBE_VERSION_COMMAS
  "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(TEXCUBE_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(TEXCUBE_COMPANY "the texcube developers")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TEXCUBE_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
configure_file(texcube.manifest.in texcube.manifest @ONLY)
configure_file(texcube.rc.in texcube.rc @ONLY)

# Its own target: the project's warning options are for the C++ compiler, not windres.
add_library(texcube_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/texcube.rc)
set_property(TARGET texcube_resources PROPERTY COMPILE_OPTIONS "")
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/texcube.rc APPEND PROPERTY OBJECT_DEPENDS
  ${TEXCUBE_ICO} ${CMAKE_CURRENT_BINARY_DIR}/texcube.manifest)
add_dependencies(texcube_resources windows_icon)
target_link_libraries(texcube PRIVATE texcube_resources)
