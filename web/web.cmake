# The browser build: the viewer as a page (index.html, its script, its WebAssembly) over
# emscripten's HTML5 API and plain WebGL 1. Included by the top-level
# CMakeLists.txt under emcmake; script/web configures, builds and copies the page to out/web.

# Built for size, the whole program optimised as one at the link: the page's bytes are its
# start-up time.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")

# No picture decoder: the browser decodes a chosen picture and hands the program the fitted
# square as a BMP (page.js); a BMP the user chooses goes to the bitmap reader and is scaled by the
# picture library's own area average.
add_library(texcube_web STATIC web/page_frames.cpp web/web_platform.cpp)
texcube_headers(texcube_web PUBLIC web/page_frames.h web/web_platform.h)
target_link_libraries(texcube_web PUBLIC texcube_picture texcube_platform texcube_web_input)

add_executable(texcube_page app/web_main.cpp)
set_target_properties(texcube_page PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_libraries(texcube_page PRIVATE texcube_core texcube_web)
set(TEXCUBE_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
target_link_options(texcube_page PRIVATE
  -fexceptions
  # A message stops the program where it stands until it is answered, as a message box does: the
  # calls that can lead to one are rewritten so that their stack can be set aside and taken up again.
  -sASYNCIFY=1
  # The code that can never lead to a message is left as it is: the reader, the picture, the
  # scene, the containers and strings, the allocator and the page's event callbacks (which only
  # queue). Everything else on a path to a message is rewritten, calls through a pointer included.
  # (The names, one a line, in asyncify-remove.txt.)
  -sASYNCIFY_REMOVE=@${TEXCUBE_WEB_DIR}/asyncify-remove.txt
  # A BMP the user chooses is read whole: a large one needs more than the first 16 MiB. Grown,
  # memory that runs out fails the one allocation, which the reader reports, instead of ending
  # the program.
  -sALLOW_MEMORY_GROWTH=1
  # The page's script hands a chosen file's name to the program in memory of the program's own.
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # The packaged minifier fails on every optimised page; the page is small as it is.
  -sMINIFY_HTML=0
  # Only a page's script: no code for node or workers. A small allocator is enough for the few
  # allocations the program makes.
  -sENVIRONMENT=web
  -sMALLOC=emmalloc
  # The text decoder every browser has, 64-bit integers as BigInts (no wrappers for them), no
  # long jumps (the program makes none) and GL errors left to WebGL. (Naming the settings the
  # page gives the program, INCOMING_MODULE_JS_API, stops the frame loop of Debian 13's
  # emscripten after the first frame.)
  -sTEXTDECODER=2
  -sWASM_BIGINT=1
  -sSUPPORT_LONGJMP=0
  -sGL_TRACK_ERRORS=0
  # WebGL 1 as it comes: the cube's pass needs none of its extensions.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
  -sGL_POOL_TEMP_BUFFERS=0
  "SHELL:--shell-file ${TEXCUBE_WEB_DIR}/shell.html"
  "SHELL:--pre-js ${TEXCUBE_WEB_DIR}/page.js"
)
set_property(TARGET texcube_page APPEND PROPERTY LINK_DEPENDS
  ${TEXCUBE_WEB_DIR}/shell.html ${TEXCUBE_WEB_DIR}/page.js ${TEXCUBE_WEB_DIR}/asyncify-remove.txt)

# The script minified once more, its own names too (emscripten only strips its spaces): Debian's
# terser, mangling every name but the two the page's markup and its tests reach from outside, and
# writing an object's functions as methods (none of them is called with `new`). (Its
# unsafe_arrows, 4 KB smaller still, stops the program's frames after the first.)
find_program(TEXCUBE_TERSER terser REQUIRED)
add_custom_command(TARGET texcube_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TEXCUBE_TERSER} index.js --ecma 2020
    --compress passes=2,unsafe_methods --mangle reserved=[Module,FS] --toplevel --output index.js
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  COMMENT "Minifying index.js")

# The page as an installable app: its icons (drawn by make_icon, built for the build machine:
# cmake/build_tools.cmake), its manifest, its notices, the bundled picture beside it, its parts
# named with their hashes and the service worker stamped with a hash of the files it caches.
# script/web copies all of it to out/web.
set(TEXCUBE_WEB_PICTURE ${CMAKE_CURRENT_SOURCE_DIR}/assets/texture1.bmp)
# The page's icons: the favicon (32), the touch icon a phone puts on its home screen (180), the
# manifest's two (192 and 512) and the 512 drawn for a launcher's mask (texcube-maskable-512).
set(page_icons)
foreach(icon 32 180 192 512 maskable-512)
  string(REGEX MATCH "[0-9]+$" size ${icon})
  set(maskable)
  if(icon MATCHES "^maskable")
    set(maskable maskable)
  endif()
  set(file icons/texcube-${icon}.png)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
    COMMAND ${TEXCUBE_MAKE_ICON} ${TEXCUBE_WEB_PICTURE} ${size} ${file} ${maskable}
    DEPENDS ${TEXCUBE_MAKE_ICON} ${TEXCUBE_WEB_PICTURE}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Drawing the page's ${icon} icon")
  list(APPEND page_icons ${CMAKE_CURRENT_BINARY_DIR}/${file})
endforeach()
configure_file(${TEXCUBE_WEB_DIR}/manifest.webmanifest.in
  ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest COPYONLY)

# What the page carries, and under which licences: texcube's own text from the LICENSE file.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE TEXCUBE_LICENSE_TEXT)
string(REPLACE "&" "&amp;" TEXCUBE_LICENSE_TEXT "${TEXCUBE_LICENSE_TEXT}")
string(REPLACE "<" "&lt;" TEXCUBE_LICENSE_TEXT "${TEXCUBE_LICENSE_TEXT}")
string(STRIP "${TEXCUBE_LICENSE_TEXT}" TEXCUBE_LICENSE_TEXT)
configure_file(${TEXCUBE_WEB_DIR}/notices.html.in ${CMAKE_CURRENT_BINARY_DIR}/notices.html @ONLY)

add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy ${TEXCUBE_WEB_PICTURE} texture1.bmp
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_CURRENT_BINARY_DIR}
    -DTEMPLATE=${TEXCUBE_WEB_DIR}/service-worker.js.in -P ${TEXCUBE_WEB_DIR}/stamp_worker.cmake
  DEPENDS texcube_page ${TEXCUBE_WEB_PICTURE} ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest
    ${page_icons} ${TEXCUBE_WEB_DIR}/service-worker.js.in ${TEXCUBE_WEB_DIR}/stamp_worker.cmake
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  COMMENT "Stamping the page's parts with their hashes, and its service worker")
add_custom_target(texcube_app ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/sw.js ${page_icons}
  ${CMAKE_CURRENT_BINARY_DIR}/notices.html)
