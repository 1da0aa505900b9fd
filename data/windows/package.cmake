# Beside ぽるかね.exe and musicbox.wav, the Windows package carries a read-me in Japanese and in
# English and the copyright text: the game's own copyright file, then the licences of the
# libraries linked into the executable (collected in the cross-built prefix). Both in CRLF, for
# Notepad.
set(licences_dir ${PORUKANE_WINDOWS_PREFIX}/share/porukane-licences)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/copyright copyright_text)
string(APPEND copyright_text
  "\n\nぽるかね.exe contains the following libraries, each under its own licence.\n")
foreach(library SDL2 SDL2_image SDL2_ttf FreeType mingw-w64-runtime)
  if(NOT EXISTS ${licences_dir}/${library}.txt)
    message(FATAL_ERROR "No licence of ${library} in ${licences_dir}: build with scripts/build-windows")
  endif()
  file(READ ${licences_dir}/${library}.txt licence)
  string(APPEND copyright_text "\n==== ${library} ====\n\n${licence}")
endforeach()

function(write_crlf path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${path} "${text}")
endfunction()
write_crlf(${CMAKE_CURRENT_BINARY_DIR}/windows/copyright.txt "${copyright_text}")
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/windows/README.txt readme_text)
string(CONFIGURE "${readme_text}" readme_text @ONLY)
write_crlf(${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt "${readme_text}")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/windows/copyright.txt
        DESTINATION .)
