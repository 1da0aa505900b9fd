# How porukane.rc is compiled. Included by the Windows build of the game and by the test that
# reads the compiled resources back, so both compile it the same way.
#
#   PORUKANE_RC                        the resource script
#   porukane_rc_includes(<icon.ico> <dir>)  the files porukane.rc includes, in <dir>, which goes on
#                                       the include path: porukane_icon.inc, the icon's image,
#                                       made by a build step, and porukane_version.inc, the
#                                       game's version (PORUKANE_VERSION), written now

set(PORUKANE_RC ${CMAKE_CURRENT_LIST_DIR}/porukane.rc)
set(PORUKANE_ICON_IMAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/icon_image.cmake)

function(porukane_rc_includes ico dir)
  file(CONFIGURE OUTPUT ${dir}/porukane_version.inc CONTENT
    "#define PORUKANE_VERSION_FIELDS ${PORUKANE_VERSION_MAJOR},${PORUKANE_VERSION_MINOR},0,0\n#define PORUKANE_VERSION_TEXT \"${PORUKANE_VERSION}\"\n")
  add_custom_command(OUTPUT ${dir}/porukane_icon.inc
    COMMAND ${CMAKE_COMMAND} -DICO=${ico} -DOUT=${dir}/porukane_icon.inc
            -P ${PORUKANE_ICON_IMAGE_SCRIPT}
    DEPENDS ${ico} ${PORUKANE_ICON_IMAGE_SCRIPT}
    COMMENT "Taking the icon image for porukane.rc out of ${ico}"
    VERBATIM)
endfunction()
