# The page's core: core.wasm, a WebAssembly module without JavaScript glue (the page's front end
# instantiates it and gives it the few calls it imports). scripts/build-web puts it into the site.
#
# Each module names its own optimisation, over the Release build that scripts/build-web configures:
# the core for size, the tune for speed. emcc keeps what -Os sets (its shrinking, less inlining)
# whatever -O follows it, so -Os is given only where it is meant. The core: the least code, since
# the first frame waits for it (-Oz, and link-time optimisation across the core: 1.2 KB less
# gzipped than -Os alone).
set(core_options -Oz -flto -fno-exceptions -fno-rtti)
set_property(TARGET porukane_core PROPERTY COMPILE_OPTIONS ${core_options})
add_executable(porukane_web platform/web/web_core.cpp)
target_compile_options(porukane_web PRIVATE ${core_options})
target_link_libraries(porukane_web PRIVATE porukane_core)
set_target_properties(porukane_web PROPERTIES OUTPUT_NAME core SUFFIX .wasm
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(porukane_web PRIVATE -Oz -flto
  # No main: the page calls the exports once the module has run its constructors (_initialize).
  -sSTANDALONE_WASM --no-entry
  -sFILESYSTEM=0 -sMALLOC=emmalloc -sSUPPORT_LONGJMP=0
  # The one call it imports from the page (porukane.sound) is declared in web_core.cpp.
  -sERROR_ON_UNDEFINED_SYMBOLS=0
  # The board is a few kilobytes, a frame's table a few more: a small heap, grown only if a frame
  # ever needs it (the runner reads the memory anew each frame).
  -sINITIAL_MEMORY=196608 -sTOTAL_STACK=32768 -sALLOW_MEMORY_GROWTH=1)

# What the page needs to know of the core (page_table.h), asked of a module of its own under node:
# board-constants.js, and index.html with the board's size and the first frame's files filled in.
# page-constants.wasm is for the build alone; the site does not hold it.
add_executable(porukane_web_constants platform/web/page_constants.cpp)
target_compile_options(porukane_web_constants PRIVATE ${core_options})
target_include_directories(porukane_web_constants PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(porukane_web_constants PRIVATE porukane_core)
set_target_properties(porukane_web_constants PROPERTIES OUTPUT_NAME page-constants SUFFIX .wasm
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(porukane_web_constants PRIVATE -Oz -sSTANDALONE_WASM --no-entry -sFILESYSTEM=0)
set(PORUKANE_WEB_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
set(PORUKANE_WEB_CONSTANTS ${PROJECT_SOURCE_DIR}/scripts/lib/web-constants.mjs)
find_program(PORUKANE_NODE NAMES node nodejs REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/board-constants.js ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${PORUKANE_NODE} ${PORUKANE_WEB_CONSTANTS} $<TARGET_FILE:porukane_web_constants>
          ${PORUKANE_WEB_SOURCES} ${CMAKE_BINARY_DIR}
  DEPENDS porukane_web_constants ${PORUKANE_WEB_CONSTANTS} ${PORUKANE_WEB_SOURCES}/index.html
  VERBATIM)
add_custom_target(porukane_web_page ALL
  DEPENDS ${CMAKE_BINARY_DIR}/board-constants.js ${CMAKE_BINARY_DIR}/index.html)

# The page's tune: tune.wasm, the music box's synthesiser (../../music) on its own, with no runtime
# and no files; the page's tune worker instantiates it. Built for speed: the music waits for its
# render.
set(tune_options -O2 -fno-exceptions -fno-rtti)
target_compile_options(porukane_music PRIVATE ${tune_options})
add_executable(porukane_tune platform/web/tune.cpp)
target_compile_options(porukane_tune PRIVATE ${tune_options})
target_link_libraries(porukane_tune PRIVATE porukane_music)
set_target_properties(porukane_tune PROPERTIES OUTPUT_NAME tune SUFFIX .wasm
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(porukane_tune PRIVATE -O2 -sSTANDALONE_WASM --no-entry
  # emmalloc: the smaller allocator (the render asks for a few large buffers, nothing more).
  -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc)
