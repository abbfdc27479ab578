# Names the page's parts with their hashes and writes its service worker (sw.js in PAGE) from
# TEMPLATE. A part the page names as NAME?v=HASH (its script, its picture and its two icons in
# index.html, the wasm in index.js) can never hold other bytes under that name, so a host may
# keep it for good (script/lib/serve_page.py does); a rebuild that changes it changes its name.
# The worker's version is a hash of the files it caches, so that a build that changes any of
# them is a new worker. Run again on the same folder, it names each part anew.
# Usage: cmake -DPAGE=<folder> -DTEMPLATE=<service-worker.js.in> -P stamp_worker.cmake

# The first 16 hex digits of a file's SHA-256.
function(short_hash file out)
  if(NOT EXISTS "${PAGE}/${file}")
    message(FATAL_ERROR "the page has no ${file} in ${PAGE}")
  endif()
  file(SHA256 "${PAGE}/${file}" hash)
  string(SUBSTRING "${hash}" 0 16 hash)
  set(${out} ${hash} PARENT_SCOPE)
endfunction()

# Names each of `parts` in `container` (quoted, with or without an earlier hash) with its hash.
function(stamp container)
  file(READ "${PAGE}/${container}" text)
  foreach(part IN LISTS ARGN)
    short_hash(${part} hash)
    string(REPLACE "." "\\." pattern "${part}")
    if(NOT text MATCHES "[\"']${pattern}(\\?v=[0-9a-f]+)?[\"']")
      message(FATAL_ERROR "${container} names no ${part}")
    endif()
    string(REGEX REPLACE "([\"'])${pattern}(\\?v=[0-9a-f]+)?([\"'])" "\\1${part}?v=${hash}\\3"
      text "${text}")
    set(stamped_${part} "${part}?v=${hash}" PARENT_SCOPE)
  endforeach()
  file(WRITE "${PAGE}/${container}" "${text}")
endfunction()

# The wasm first: index.js names it, and index.html names index.js.
stamp(index.js index.wasm)
stamp(index.html index.js texture1.bmp icons/texcube-32.png icons/texcube-180.png)

# The worker caches what the first visit fetches, under the names the page fetches them by.
set(hashes "")
foreach(file IN ITEMS index.html index.js index.wasm manifest.webmanifest texture1.bmp)
  short_hash(${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 TEXCUBE_PAGE_VERSION)
set(TEXCUBE_PAGE_FILES
  "'${stamped_index.js}', '${stamped_index.wasm}', '${stamped_texture1.bmp}', 'manifest.webmanifest'")
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)
