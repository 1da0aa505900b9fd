# The site's archive unpacked as a host would unpack it, into an empty folder:
#   cmake -DARCHIVE=<porukane-VERSION-web.zip> -DDESTINATION=<folder> -P unpack.cmake
if(NOT EXISTS "${ARCHIVE}")
  message(FATAL_ERROR "no ${ARCHIVE}: run scripts/dist")
endif()
file(REMOVE_RECURSE "${DESTINATION}")
file(ARCHIVE_EXTRACT INPUT "${ARCHIVE}" DESTINATION "${DESTINATION}")
