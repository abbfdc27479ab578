# Runs at install time, when CMAKE_INSTALL_PREFIX is final: writes the menu entry and the
# manual page with the installed paths in them, and the metainfo, and installs them (DESTDIR is
# honoured). The manual page and the metainfo take the controls write_controls wrote, the menu
# entry its MIME types.
set(TEXCUBE_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${TEXCUBE_BINDIR}/texcube")
set(TEXCUBE_PICTURE_DIR "${CMAKE_INSTALL_PREFIX}/${TEXCUBE_DATADIR}/texcube")
file(READ "${TEXCUBE_CONTROLS_DIR}/controls.1" TEXCUBE_MAN_CONTROLS)
file(READ "${TEXCUBE_CONTROLS_DIR}/controls.xml" TEXCUBE_METAINFO_CONTROLS)
string(STRIP "${TEXCUBE_MAN_CONTROLS}" TEXCUBE_MAN_CONTROLS)
string(STRIP "${TEXCUBE_METAINFO_CONTROLS}" TEXCUBE_METAINFO_CONTROLS)
file(READ "${TEXCUBE_CONTROLS_DIR}/mime_types.txt" TEXCUBE_MIME_TYPES)
string(STRIP "${TEXCUBE_MIME_TYPES}" TEXCUBE_MIME_TYPES)

configure_file("${TEXCUBE_SOURCE_DIR}/texcube.desktop.in"
  "${TEXCUBE_STAGE_DIR}/${TEXCUBE_APP_ID}.desktop" @ONLY)
file(INSTALL "${TEXCUBE_STAGE_DIR}/${TEXCUBE_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${TEXCUBE_DATADIR}/applications"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Compressed, as Debian's policy asks; -n keeps the time stamp out of the bytes.
configure_file("${TEXCUBE_SOURCE_DIR}/texcube.1.in" "${TEXCUBE_STAGE_DIR}/texcube.1" @ONLY)
execute_process(COMMAND gzip -n -9 -f "${TEXCUBE_STAGE_DIR}/texcube.1" COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL "${TEXCUBE_STAGE_DIR}/texcube.1.gz"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${TEXCUBE_MANDIR}/man1"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

configure_file("${TEXCUBE_SOURCE_DIR}/texcube.metainfo.xml.in"
  "${TEXCUBE_STAGE_DIR}/${TEXCUBE_APP_ID}.metainfo.xml" @ONLY)
file(INSTALL "${TEXCUBE_STAGE_DIR}/${TEXCUBE_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${TEXCUBE_DATADIR}/metainfo"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
