# Writes the page's service worker (sw.js in PAGE) from TEMPLATE: the files it caches, and as
# its version a hash of them all, so that a build that changes any of them is a new worker.
# Usage: cmake -DPAGE=<folder> -DTEMPLATE=<service-worker.js.in> -P stamp_worker.cmake
set(files index.html index.js index.wasm manifest.webmanifest texture1.bmp)
set(hashes "")
set(quoted "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${PAGE}/${file}")
    message(FATAL_ERROR "the page has no ${file} in ${PAGE}")
  endif()
  file(SHA256 "${PAGE}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 TEXCUBE_PAGE_VERSION)
list(JOIN quoted ", " TEXCUBE_PAGE_FILES)
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)
