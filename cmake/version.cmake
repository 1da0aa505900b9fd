# The game's version and release date, written once: the newest entry of data/changelog.in
# ("porukane (1.01) ..." and its trailer's date; cmake/changelog.cmake says the entries' form).
# Included by CMakeLists.txt before project(), and run by the scripts that name the downloads:
#   cmake -P cmake/version.cmake      prints the version
#
#   PORUKANE_VERSION         1.01     MAJOR.MINOR, the minor in two digits: the version the
#                                     Windows resources show, and every download's name
#   PORUKANE_VERSION_MAJOR   1
#   PORUKANE_VERSION_MINOR   1        (the two digits after the point, as a number: the Windows
#                                     resources' file version 1.1.0.0)
#   PORUKANE_RELEASE_DATE    2027-01-04
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
get_filename_component(porukane_changelog "${CMAKE_CURRENT_LIST_DIR}/../data/changelog.in" ABSOLUTE)
file(READ "${porukane_changelog}" porukane_changelog_text)
if(NOT porukane_changelog_text MATCHES "^porukane \\(([0-9]+)\\.([0-9][0-9])\\)")
  message(FATAL_ERROR "${porukane_changelog} does not begin with \"porukane (MAJOR.MINOR)\", two digits after the point")
endif()
set(PORUKANE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
set(PORUKANE_VERSION_MAJOR "${CMAKE_MATCH_1}")
math(EXPR PORUKANE_VERSION_MINOR "${CMAKE_MATCH_2}")
# The first entry's trailer: " -- maintainer  Mon, 04 Jan 2027 12:00:00 +0000".
if(NOT porukane_changelog_text MATCHES "\n( -- [^\n]*)")
  message(FATAL_ERROR "${porukane_changelog} has no trailer line")
endif()
porukane_changelog_date("${CMAKE_MATCH_1}" PORUKANE_RELEASE_DATE)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${PORUKANE_VERSION}")
endif()
