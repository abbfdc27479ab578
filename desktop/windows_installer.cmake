# The Windows installer's description (texcube.wxs, from texcube.wxs.in), which script/windows
# hands to wixl: the version and the publisher from the project, and one "Open
# with" entry for each picture type the Windows build reads: the registered extensions of its rows
# of the formats' table (picture/formats.h), in its order, as a test holds them.
set(TEXCUBE_WINDOWS_PICTURE_TYPES .bmp .jpg .jpeg .png .webp .gif)
set(TEXCUBE_PROGID texcube.picture)
# What every build and version of the installer shares, so that one replaces another.
set(TEXCUBE_UPGRADE_CODE 63ecac78-e45d-4ef1-b4f3-3b91c010cd4c)
math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
set(TEXCUBE_NEXT_PATCH_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_patch}")
string(REGEX REPLACE " *<.*>$" "" TEXCUBE_PUBLISHER "${TEXCUBE_MAINTAINER}")

# Each type names the ProgID among those it may be opened with, and the application among those
# that read it; neither sets the type's default program.
set(TEXCUBE_OPEN_WITH "")
set(classes "Software\\Classes")
foreach(type IN LISTS TEXCUBE_WINDOWS_PICTURE_TYPES)
  string(APPEND TEXCUBE_OPEN_WITH
    "              <RegistryValue Root=\"HKCU\" Key=\"${classes}\\${type}\\OpenWithProgids\"\n"
    "                  Name=\"${TEXCUBE_PROGID}\" Type=\"string\" Value=\"\" />\n"
    "              <RegistryValue Root=\"HKCU\"\n"
    "                  Key=\"${classes}\\Applications\\texcube.exe\\SupportedTypes\"\n"
    "                  Name=\"${type}\" Type=\"string\" Value=\"\" />\n")
endforeach()
configure_file(texcube.wxs.in texcube.wxs @ONLY)
