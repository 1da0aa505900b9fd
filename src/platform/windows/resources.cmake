# How porukane.rc is compiled. Included by the Windows build of the game and by the test that
# reads the compiled resources back, so both compile it the same way.
#
#   PORUKANE_RC                        the resource script
#   porukane_rc_icon(<icon.ico> <dir>)  a build step writing <dir>/porukane_icon.inc, the icon's
#                                       image for porukane.rc; <dir> goes on the include path

set(PORUKANE_RC ${CMAKE_CURRENT_LIST_DIR}/porukane.rc)
set(PORUKANE_ICON_IMAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/icon_image.cmake)

function(porukane_rc_icon ico dir)
  add_custom_command(OUTPUT ${dir}/porukane_icon.inc
    COMMAND ${CMAKE_COMMAND} -DICO=${ico} -DOUT=${dir}/porukane_icon.inc
            -P ${PORUKANE_ICON_IMAGE_SCRIPT}
    DEPENDS ${ico} ${PORUKANE_ICON_IMAGE_SCRIPT}
    COMMENT "Taking the icon image for porukane.rc out of ${ico}"
    VERBATIM)
endfunction()
