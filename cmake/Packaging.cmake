# `cpack` in the build folder packages the game. On Linux, `cpack -G DEB` makes the Debian
# package: the version of data/changelog.in's newest entry, section games, its shared-library dependencies computed by
# dpkg-shlibdeps, the mixer it loads for the music, and the Japanese face that the score box is
# drawn with. The Windows build makes porukane-VERSION-win64.zip, the game's one folder, and an
# installer where NSIS is at hand.
set(CPACK_PACKAGE_NAME porukane)
set(CPACK_PACKAGE_VERSION ${PORUKANE_VERSION})
set(CPACK_PACKAGE_VENDOR "The porukane developers")
set(CPACK_PACKAGE_CONTACT "${PORUKANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Christmas memory game with drifting cards")
# Debian's extended description: lines under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "ぽるかね (porukane) is a game of pairs for one player. Twenty cards lie"
  "face down on a Christmas board and drift slowly at random. Turn them over"
  "two at a time and find the pairs among five motifs: a pair is worth 10"
  "points and a miss costs 5. A music-box carol loops while you play, and a"
  "banner greets the cleared board.")

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
  return()
endif()

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(PORUKANE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PORUKANE_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build (arm64) is packaged for the system it was built for: the package's architecture
# is that of the compiler's multiarch triplet, and dpkg-shlibdeps, told the same through
# DEB_HOST_ARCH when cpack runs, reads that architecture's libraries and their symbols files.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackHostArch.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "set(ENV{DEB_HOST_ARCH} ${deb_arch})\n")
endif()
# The mixer is loaded by name once the board shows, so dpkg-shlibdeps cannot see it: it is named
# here, at the version that brought the newest call the game makes (Mix_MusicDuration).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libsdl2-mixer-2.0-0 (>= 2.6.0)")

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
