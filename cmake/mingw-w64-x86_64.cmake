# Cross-compiling for Windows x86-64 with Debian's mingw-w64 (the posix-threads g++, which has
# std::thread and std::mutex). Used by script/windows for the libraries it cross-builds and the
# viewer.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The libraries script/windows cross-builds (their prefixes passed as CMAKE_PREFIX_PATH) are
# searched where they are, beside the cross compiler's own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_PREFIX_PATH)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only their .pc files, never the build machine's, and for static linking.
if(CMAKE_PREFIX_PATH)
  set(pkg_config_dirs ${CMAKE_PREFIX_PATH})
  list(TRANSFORM pkg_config_dirs APPEND /lib/pkgconfig)
  string(JOIN : pkg_config_dirs ${pkg_config_dirs})
  set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")
  set(PKG_CONFIG_ARGN --static)
endif()

# Only Windows' own DLLs at run time: the compiler's runtime goes into the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
