# The Windows packages, included by Packaging.cmake. The zip holds one folder,
# porukane-VERSION-win64/, with ぽるかね.exe beside musicbox.wav, README.txt and copyright.txt:
# unpacked anywhere, the game is started by a double click and finds its tune beside it.
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME porukane-${CPACK_PACKAGE_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
# The installer's own version information names the licence, as copyright.txt inside it does.
set(CPACK_PORUKANE_LEGAL_COPYRIGHT "Copyright (c) ${PORUKANE_COPYRIGHT}, under the MIT licence")

# The installer: the same folder under Program Files, ぽるかね in the Start menu started in it,
# and an uninstaller. Made where makensis and its 64-bit stubs are at hand (Debian's nsis-common
# has them since 3.08); the script is our own template, cmake/nsis/NSIS.template.in.
find_program(PORUKANE_MAKENSIS makensis)
if(PORUKANE_MAKENSIS AND EXISTS /usr/share/nsis/Stubs/lzma_solid-amd64-unicode)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_EXECUTABLE ${PORUKANE_MAKENSIS})
  set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY porukane)
  set(CPACK_NSIS_DISPLAY_NAME "ぽるかね")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "ぽるかね.exe")
  set(CPACK_NSIS_MUI_ICON ${ASSETS_DIR}/icon.ico)
  set(CPACK_NSIS_MUI_UNIICON ${ASSETS_DIR}/icon.ico)
endif()
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
