# texcube_headers(TARGET [PUBLIC header...] [PRIVATE header...]): the headers TARGET offers its
# users (PUBLIC) and those only its own sources include (PRIVATE), named from the source tree's top
# as the sources spell them ("scene/controls.h"). Each list is linked, under the same name, into a
# folder of the build tree that holds nothing else (include/TARGET, include/TARGET-private), and
# that folder is the target's include folder: a file sees the headers of the targets it links and
# no others. The links point at the sources, so an edited header needs no new configure; a header
# added or dropped is one line in its target's list. For an interface target, PUBLIC is its users'.
# The headers are named from the top of the tree this file is in, whichever project includes it
# (the viewer's or the build-time tools' own, cmake/host_tools/).
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH TEXCUBE_HEADERS_TREE)
function(texcube_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  get_target_property(type ${target} TYPE)
  set(public_scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(public_scope INTERFACE)
  endif()
  foreach(visibility PUBLIC PRIVATE)
    if(NOT arg_${visibility})
      continue()
    endif()
    set(folder ${CMAKE_BINARY_DIR}/include/${target})
    set(scope ${public_scope})
    if(visibility STREQUAL "PRIVATE")
      string(APPEND folder -private)
      set(scope PRIVATE)
    endif()
    # Made afresh: a header taken off the list must not stay reachable.
    file(REMOVE_RECURSE ${folder})
    foreach(header IN LISTS arg_${visibility})
      set(source ${TEXCUBE_HEADERS_TREE}/${header})
      if(NOT EXISTS ${source})
        message(FATAL_ERROR "texcube_headers(${target}): no header ${header}")
      endif()
      get_filename_component(parent ${folder}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${source} ${folder}/${header} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${folder})
  endforeach()
endfunction()
