# The game's version and release date, written once: the newest entry of data/changelog.in
# ("porukane (1.00) ..." and its trailer's date). Included by CMakeLists.txt before project(), and
# run by the scripts that name the downloads:
#   cmake -P cmake/version.cmake      prints the version
#
#   PORUKANE_VERSION         1.00
#   PORUKANE_VERSION_MAJOR   1
#   PORUKANE_VERSION_MINOR   0     (the digits after the point, as a number)
#   PORUKANE_RELEASE_DATE    2026-12-13
get_filename_component(porukane_changelog "${CMAKE_CURRENT_LIST_DIR}/../data/changelog.in" ABSOLUTE)
file(READ "${porukane_changelog}" porukane_changelog_text)
if(NOT porukane_changelog_text MATCHES "^porukane \\(([0-9]+)\\.([0-9]+)\\)")
  message(FATAL_ERROR "${porukane_changelog} does not begin with \"porukane (MAJOR.MINOR)\"")
endif()
set(PORUKANE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
set(PORUKANE_VERSION_MAJOR "${CMAKE_MATCH_1}")
math(EXPR PORUKANE_VERSION_MINOR "${CMAKE_MATCH_2}")
# The first entry's trailer: " -- maintainer  Sun, 13 Dec 2026 12:00:00 +0000".
if(NOT porukane_changelog_text MATCHES "\n -- [^\n]*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${porukane_changelog} has no trailer line with a date")
endif()
set(porukane_day "${CMAKE_MATCH_1}")
set(porukane_year "${CMAKE_MATCH_3}")
set(porukane_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND porukane_months "${CMAKE_MATCH_2}" porukane_month)
math(EXPR porukane_month "${porukane_month} + 1")
if(porukane_month LESS 10)
  set(porukane_month "0${porukane_month}")
endif()
if(porukane_day LESS 10)
  string(REGEX REPLACE "^0?" "0" porukane_day "${porukane_day}")
endif()
set(PORUKANE_RELEASE_DATE "${porukane_year}-${porukane_month}-${porukane_day}")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${PORUKANE_VERSION}")
endif()
