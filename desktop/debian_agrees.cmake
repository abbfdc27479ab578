# The project's name, version, release date and maintainer are set once, in the top
# CMakeLists.txt; the Debian source package states them again in debian/changelog and
# debian/control, which dpkg reads as they are. Configuring stops here when the two disagree,
# so that a new version cannot ship under the old one's number or date.
set(debian_dir ${PROJECT_SOURCE_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${debian_dir}/changelog ${debian_dir}/control)

# debian_must_state FILE LINE EXPECTED [WHOLE]: LINE (read from debian/FILE) must begin with
# EXPECTED, or be it with WHOLE.
function(debian_must_state file line expected)
  string(FIND "${line}" "${expected}" at)
  if(NOT at EQUAL 0 OR (ARGV3 STREQUAL WHOLE AND NOT line STREQUAL expected))
    message(FATAL_ERROR "debian/${file} says\n  ${line}\nwhere CMakeLists.txt's settings make "
      "it\n  ${expected}")
  endif()
endfunction()

execute_process(COMMAND date -u -R -d "${TEXCUBE_RELEASE_DATE}"
  OUTPUT_VARIABLE release_day OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(SUBSTRING "${release_day}" 0 16 release_day)  # "Tue, 15 Dec 2026"

# The newest entry: its first line and its trailer.
file(STRINGS ${debian_dir}/changelog changelog_head LIMIT_COUNT 1)
file(STRINGS ${debian_dir}/changelog changelog_trailer REGEX "^ -- ")
list(GET changelog_trailer 0 changelog_trailer)
debian_must_state(changelog "${changelog_head}" "${PROJECT_NAME} (${PROJECT_VERSION}) ")
debian_must_state(changelog "${changelog_trailer}" " -- ${TEXCUBE_MAINTAINER}  ${release_day} ")

file(STRINGS ${debian_dir}/control line REGEX "^Maintainer:")
debian_must_state(control "${line}" "Maintainer: ${TEXCUBE_MAINTAINER}" WHOLE)
