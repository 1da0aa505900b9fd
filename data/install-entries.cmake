# Run by `cmake --install` (see CMakeLists.txt here): fills in the installed folders and installs
# the menu entry, the AppStream data, the manual page and the changelog.

# A folder under the install prefix, as the installed game will see it (without DESTDIR).
function(installed_path out relative)
  cmake_path(ABSOLUTE_PATH relative BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE full)
  set(${out} "${full}" PARENT_SCOPE)
endfunction()

installed_path(games_dir "${PORUKANE_INSTALL_GAMESDIR}")
installed_path(PORUKANE_DATA "${PORUKANE_INSTALL_GAMEDATADIR}")
installed_path(data_dir "${PORUKANE_INSTALL_DATADIR}")
installed_path(man_dir "${PORUKANE_INSTALL_MANDIR}")
installed_path(doc_dir "${PORUKANE_INSTALL_DOCDIR}")
set(PORUKANE_EXEC "${games_dir}/porukane")

# The home page and the screenshot published under it, where the game has a home page.
if(PORUKANE_HOMEPAGE)
  string(CONCAT PORUKANE_METAINFO_HOME
    "  <url type=\"homepage\">${PORUKANE_HOMEPAGE}</url>\n"
    "\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>Cards drifting over the board, two of them turned</caption>\n"
    "      <image type=\"source\" width=\"1233\" height=\"772\">${PORUKANE_HOMEPAGE}screenshots/board.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
else()
  set(PORUKANE_METAINFO_HOME "")
endif()

# Every release, from the changelog: its version, date and what it brought.
include("${PORUKANE_DATA_SOURCE}/../cmake/changelog.cmake")
porukane_appstream_releases("${PORUKANE_DATA_SOURCE}/changelog.in" PORUKANE_METAINFO_RELEASES)

# A folder of this install's own: two installs may run at once (cpack, a DESTDIR install).
string(RANDOM LENGTH 12 tag)
set(out "${PORUKANE_DATA_SCRATCH}/${tag}")
file(MAKE_DIRECTORY "${out}")
configure_file("${PORUKANE_DATA_SOURCE}/porukane.desktop.in" "${out}/${PORUKANE_APP_ID}.desktop" @ONLY)
configure_file("${PORUKANE_DATA_SOURCE}/porukane.metainfo.xml.in" "${out}/${PORUKANE_APP_ID}.metainfo.xml" @ONLY)
configure_file("${PORUKANE_DATA_SOURCE}/porukane.6.in" "${out}/porukane.6" @ONLY)
configure_file("${PORUKANE_DATA_SOURCE}/changelog.in" "${out}/changelog" @ONLY)
# Compressed as Debian wants them: best compression, no name or time stamp, so the bytes repeat.
execute_process(COMMAND gzip -9n porukane.6 changelog WORKING_DIRECTORY "${out}" COMMAND_ERROR_IS_FATAL ANY)

file(INSTALL "${out}/${PORUKANE_APP_ID}.desktop" DESTINATION "${data_dir}/applications")
file(INSTALL "${out}/${PORUKANE_APP_ID}.metainfo.xml" DESTINATION "${data_dir}/metainfo")
file(INSTALL "${out}/porukane.6.gz" DESTINATION "${man_dir}/man6")
file(INSTALL "${out}/changelog.gz" DESTINATION "${doc_dir}")
file(REMOVE_RECURSE "${out}")
