# The page's core: core.wasm, a WebAssembly module without JavaScript glue (the page's front end
# instantiates it and gives it the few calls it imports). scripts/build-web puts it into the site.
set_property(TARGET porukane_core PROPERTY COMPILE_OPTIONS -fno-exceptions -fno-rtti)
add_executable(porukane_web platform/web/web_core.cpp)
target_compile_options(porukane_web PRIVATE -fno-exceptions -fno-rtti)
target_link_libraries(porukane_web PRIVATE porukane_core)
set_target_properties(porukane_web PROPERTIES OUTPUT_NAME core SUFFIX .wasm
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(porukane_web PRIVATE
  # No main: the page calls the exports once the module has run its constructors (_initialize).
  -sSTANDALONE_WASM --no-entry
  -sFILESYSTEM=0 -sMALLOC=emmalloc -sSUPPORT_LONGJMP=0
  # The one call it imports from the page (porukane.sound) is declared in web_core.cpp.
  -sERROR_ON_UNDEFINED_SYMBOLS=0
  # The board is a few kilobytes: a small heap, never grown.
  -sINITIAL_MEMORY=196608 -sTOTAL_STACK=32768 -sALLOW_MEMORY_GROWTH=0)
