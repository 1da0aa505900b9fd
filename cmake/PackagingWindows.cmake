# The Windows packages, included by Packaging.cmake. The zip holds one folder,
# porukane-1.00-win64/, with ぽるかね.exe beside musicbox.wav, README.txt and copyright.txt:
# unpacked anywhere, the game is started by a double click and finds its tune beside it.
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME porukane-${CPACK_PACKAGE_VERSION}-win64)
set(CPACK_GENERATOR ZIP)

# The installer: ぽるかね in the Start menu, started in its install folder, and an uninstaller.
find_program(PORUKANE_MAKENSIS makensis)
if(PORUKANE_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_EXECUTABLE ${PORUKANE_MAKENSIS})
  # The names are Japanese: a Unicode installer, which NSIS 3 makes only when asked.
  set(CPACK_NSIS_DEFINES "Unicode true")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY porukane)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")  # a 64-bit game: not under "Program Files (x86)"
  set(CPACK_NSIS_PACKAGE_NAME "ぽるかね")
  set(CPACK_NSIS_DISPLAY_NAME "ぽるかね")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "ぽるかね.exe")
  set(CPACK_NSIS_MUI_ICON ${ASSETS_DIR}/icon.ico)
  set(CPACK_NSIS_MUI_UNIICON ${ASSETS_DIR}/icon.ico)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  # A shortcut's working folder is the output path at the time it is made: the install folder,
  # where musicbox.wav lies.
  set(CPACK_NSIS_CREATE_ICONS_EXTRA "
    SetOutPath \\\"$INSTDIR\\\"
    CreateShortCut \\\"$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\ぽるかね.lnk\\\" \\\"$INSTDIR\\\\ぽるかね.exe\\\"")
  set(CPACK_NSIS_DELETE_ICONS_EXTRA "
    Delete \\\"$SMPROGRAMS\\\\$START_MENU\\\\ぽるかね.lnk\\\"")
endif()
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
