# The game for the browser: game.js and game.wasm. scripts/build-web puts them into the site beside
# the page (index.html), the tune and the face.
set_target_properties(porukane PROPERTIES OUTPUT_NAME game SUFFIX .js)

# The libraries are static only; their configurations name them with a "-static" suffix.
foreach(lib IN ITEMS SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()
target_link_options(porukane PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  # main, and the board's state for the browser tests
  -sEXPORTED_FUNCTIONS=_main,_porukane_board_state
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # What SDL's audio asks of emscripten's JavaScript library: resuming the audio context on the
  # first click or key, and calling its callback. In a response file: their names begin with "$",
  # which CMake would escape.
  @${CMAKE_CURRENT_SOURCE_DIR}/platform/web/library-functions.rsp
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/pre.js)
set_property(TARGET porukane APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/pre.js
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/library-functions.rsp)
