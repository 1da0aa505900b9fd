# Writes the game's copyright file, in Debian's machine-readable format, from data/copyright.in
# and LICENSE (its holder and its text). Included by data/CMakeLists.txt with OUT set, and run by
# scripts/build-web as
#   cmake -DOUT=<file> -P data/copyright.cmake
# The Debian package installs the file; the Windows package and the site carry it as copyright.txt.
get_filename_component(porukane_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(READ "${porukane_root}/LICENSE" porukane_licence)
string(STRIP "${porukane_licence}" porukane_licence)
if(NOT porukane_licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
set(PORUKANE_COPYRIGHT "${CMAKE_MATCH_1}")
# A paragraph's continuation lines start with a space; an empty line is a lone full stop.
string(REPLACE "\n\n" "\n.\n" porukane_licence "${porukane_licence}")
string(REPLACE "\n" "\n " porukane_licence "${porukane_licence}")
set(PORUKANE_LICENSE_TEXT " ${porukane_licence}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/copyright.in" "${OUT}" @ONLY)
