# The build-time tools and what they are made of, defined once for every build: make_icon draws
# the icons from the bundled picture (the menu's, the window's, the Windows .ico, the page's);
# write_controls writes the controls' texts from the bindings' table (the manual page's, the
# metainfo's, the README's and the Windows readme's) and the menu entry's MIME types from the
# formats' table. The top-level CMakeLists.txt includes this file. A native build defines the
# tools here and runs them; a cross-build (Windows with mingw-w64, the page with emscripten) builds
# the tools' own project, cmake/host_tools/, which includes this file too, with the build machine's
# compiler, and runs them from there. Either way TEXCUBE_MAKE_ICON and TEXCUBE_WRITE_CONTROLS name
# them for a custom command's COMMAND and DEPENDS.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH texcube_tree)

# The texture's square and the rule a picture is fitted into it by: the bitmap's window, the
# fitted picture and the scene's upload are one size (plain numbers, header-only).
add_library(texcube_texture INTERFACE)
texcube_headers(texcube_texture PUBLIC texture/texture_square.h)

# The Windows bitmap reader: no window system, no OpenGL; the viewer, make_icon, the fuzzer and
# the benchmarks all link this one library.
add_library(texcube_bitmap STATIC
  ${texcube_tree}/bitmap/bitmap.cpp
  ${texcube_tree}/bitmap/bitmap_format.cpp
  ${texcube_tree}/bitmap/byte_source.cpp
)
texcube_headers(texcube_bitmap
  PUBLIC bitmap/bitmap.h bitmap/byte_source.h
  PRIVATE bitmap/bitmap_format.h bitmap/byte_reads.h)
target_link_libraries(texcube_bitmap PUBLIC texcube_texture)

# The formats' table (picture/formats.h), a target of its own: the picture library, the desktop's
# writers and the tests read it without the decoders.
add_library(texcube_formats INTERFACE)
texcube_headers(texcube_formats PUBLIC picture/formats.h)

# The PNG and ICO writers: the Windows build's tests write PNGs with the same writer, built for
# Windows there; the page's build has no zlib and writes none.
if(NOT EMSCRIPTEN)
  find_package(ZLIB REQUIRED)
  add_library(texcube_png STATIC ${texcube_tree}/desktop/png_writer.cpp
    ${texcube_tree}/desktop/zlib_stream.cpp)
  texcube_headers(texcube_png PUBLIC desktop/png_writer.h desktop/zlib_stream.h)
  target_link_libraries(texcube_png PRIVATE ZLIB::ZLIB)
  add_library(texcube_ico STATIC ${texcube_tree}/desktop/ico_writer.cpp)
  texcube_headers(texcube_ico PUBLIC desktop/ico_writer.h)
endif()

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(host_tools ${CMAKE_BINARY_DIR}/host_tools)
  set(TEXCUBE_MAKE_ICON ${host_tools}/make_icon)
  set(TEXCUBE_WRITE_CONTROLS ${host_tools}/write_controls)
  # No toolchain file and none of the cross-build's prefixes reach it.
  ExternalProject_Add(host_tools
    SOURCE_DIR ${texcube_tree}/cmake/host_tools
    BINARY_DIR ${host_tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${TEXCUBE_MAKE_ICON} ${TEXCUBE_WRITE_CONTROLS})
  return()
endif()
set(TEXCUBE_MAKE_ICON make_icon)
set(TEXCUBE_WRITE_CONTROLS write_controls)

# The icon's drawing.
add_library(texcube_icon_drawing STATIC ${texcube_tree}/desktop/icon_drawing.cpp)
texcube_headers(texcube_icon_drawing PUBLIC desktop/icon_drawing.h)
target_link_libraries(texcube_icon_drawing PUBLIC texcube_bitmap)
add_executable(make_icon ${texcube_tree}/desktop/make_icon.cpp)
target_link_libraries(make_icon PRIVATE texcube_icon_drawing texcube_png texcube_ico)

# The bindings' table with its words alone (scene/binding_words.h): the scene's headers it reads,
# and none of the scene's OpenGL.
add_library(texcube_binding_words STATIC ${texcube_tree}/scene/binding_words.cpp)
texcube_headers(texcube_binding_words
  PUBLIC scene/binding_words.h scene/bindings.h scene/scene_state.h scene/cube_data.h
  PRIVATE scene/bindings_table.h scene/controls.h scene/pointer.h keys/virtual_keys.h)

# The controls' texts in each text's markup (desktop/controls_text.h), and the program that
# writes them.
add_library(texcube_controls_text STATIC ${texcube_tree}/desktop/controls_text.cpp)
texcube_headers(texcube_controls_text PUBLIC desktop/controls_text.h)
target_link_libraries(texcube_controls_text PUBLIC texcube_binding_words)
add_executable(write_controls ${texcube_tree}/desktop/write_controls.cpp)
target_link_libraries(write_controls PRIVATE texcube_controls_text texcube_formats)
