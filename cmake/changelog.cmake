# Reading data/changelog.in, the one place that says each release's version, date and what it
# brought: included by cmake/version.cmake (the newest entry's version and date) and by
# data/install-entries.cmake (every entry, as AppStream's releases).
#
# An entry, newest first, in Debian's changelog format:
#   porukane (MAJOR.MINOR) unstable; urgency=medium       MINOR: two digits, as 1.00, 1.01
#   <empty line>
#     * What a player gains, in a player's words; a line of its own for each item,
#       its continuation lines indented by four spaces.
#   <empty line>
#    -- @PORUKANE_MAINTAINER@  Mon, 04 Jan 2027 12:00:00 +0000

# porukane_changelog_date(TRAILER OUT): the date of an entry's trailer line as YYYY-MM-DD.
function(porukane_changelog_date trailer out)
  if(NOT trailer MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "changelog.in: a trailer line without a date: ${trailer}")
  endif()
  set(day "${CMAKE_MATCH_1}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${CMAKE_MATCH_2}" month)
  if(month LESS 0)
    message(FATAL_ERROR "changelog.in: no month ${CMAKE_MATCH_2} in: ${trailer}")
  endif()
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month "0${month}")
  endif()
  math(EXPR day "${day}")
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${CMAKE_MATCH_3}-${month}-${day}" PARENT_SCOPE)
endfunction()

# porukane_changelog_entries(CHANGELOG OUT): each entry of the file as a list of
# "VERSION|DATE|ITEM|ITEM..." (the items with their lines joined; a ";", which would split a CMake
# list, kept as the character 1).
function(porukane_changelog_entries changelog out)
  file(READ "${changelog}" text)
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(entries "")
  set(entry "")
  set(item "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^porukane \\(([0-9]+\\.[0-9][0-9])\\) ")
      if(NOT entry STREQUAL "")
        message(FATAL_ERROR "${changelog}: the entry ${entry} has no trailer line")
      endif()
      set(entry "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  \\* (.*)$")
      if(NOT item STREQUAL "")
        list(APPEND items "${item}")
      endif()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    (.*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- ")
      if(entry STREQUAL "" OR item STREQUAL "")
        message(FATAL_ERROR "${changelog}: a trailer line with no entry or no item above it")
      endif()
      list(APPEND items "${item}")
      porukane_changelog_date("${line}" date)
      list(JOIN items "|" joined)
      list(APPEND entries "${entry}|${date}|${joined}")
      set(entry "")
      set(item "")
      set(items "")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${changelog}: a line of no known form: ${line}")
    endif()
  endforeach()
  if(NOT entry STREQUAL "" OR entries STREQUAL "")
    message(FATAL_ERROR "${changelog}: no entry, or the last one has no trailer line")
  endif()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# porukane_appstream_releases(CHANGELOG OUT): AppStream's <releases> element, one <release> for
# each entry with its items as the description's list.
function(porukane_appstream_releases changelog out)
  porukane_changelog_entries("${changelog}" entries)
  string(ASCII 1 semicolon)
  set(xml "  <releases>\n")
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" fields "${entry}")
    list(POP_FRONT fields version date)
    string(APPEND xml "    <release version=\"${version}\" date=\"${date}\">\n      <description>\n        <ul>\n")
    foreach(item IN LISTS fields)
      string(REPLACE "${semicolon}" ";" item "${item}")
      string(REPLACE "&" "&amp;" item "${item}")
      string(REPLACE "<" "&lt;" item "${item}")
      string(REPLACE ">" "&gt;" item "${item}")
      string(APPEND xml "          <li>${item}</li>\n")
    endforeach()
    string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
  endforeach()
  string(APPEND xml "  </releases>")
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()
