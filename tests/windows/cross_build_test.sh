#!/usr/bin/env bash
# The Windows build of the game, cross-configured with mingw from this Linux host and compiled up
# to the link: every source of the game, the embedded artwork and the resource script, through
# the project's own CMake files, with the warnings as errors. Debian has no SDL2 built for
# Windows, so stand-in SDL2 packages give CMake the headers and no libraries; nothing is linked.
# Usage: cross_build_test.sh SOURCE-DIR WORK-DIR SDL-HEADERS SDL-BUILD-CONFIG MINGW-GCC MINGW-G++ WINDRES
set -euo pipefail
src=$1 work=$2 sdl_headers=$3 sdl_build_config=$4 cc=$5 cxx=$6 windres=$7
. "$(dirname "$0")/../e2e/lib.sh"

rm -rf "$work"
mkdir -p "$work/sdl-config/SDL2" "$work/packages"
# SDL's public headers are the same for every system, but Debian's include the configuration
# header of its Linux build from the multiarch folder, which a cross compiler must not search (it
# holds glibc's headers too). A folder holding that one header goes last on the search path; it
# describes SDL's own build, which the game's sources never look at.
ln -s "$sdl_build_config" "$work/sdl-config/SDL2/_real_SDL_config.h"
for package in SDL2:SDL2 SDL2_image:SDL2_image SDL2_ttf:SDL2_ttf; do
  name=${package%%:*} target=${package#*:}
  cat >"$work/packages/${name}Config.cmake" <<CONFIG
# Stand-in for the Windows $name package: its headers, no library.
if(NOT TARGET $name::$target)
  add_library($name::$target INTERFACE IMPORTED)
  set_target_properties($name::$target PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "$sdl_headers"
    INTERFACE_COMPILE_OPTIONS "-idirafter;$work/sdl-config")
endif()
CONFIG
done

cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_SYSTEM_NAME=Windows \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_RC_COMPILER="$windres" -DCMAKE_CXX_FLAGS=-Werror \
  -DSDL2_DIR="$work/packages" -DSDL2_image_DIR="$work/packages" -DSDL2_ttf_DIR="$work/packages" \
  >"$work/configure.log" 2>&1 || fail "configure: $(cat "$work/configure.log")"

# The executable's name, and its objects: the game's libraries and the compiled resource script.
exe=$(ninja -C "$work/build" -t targets all | sed -n 's/^\(.*\.exe\): CXX_EXECUTABLE_LINKER.*/\1/p' | grep 'porukane\|ぽるかね' || true)
[ "$exe" = "ぽるかね.exe" ] || fail "the game's executable is '$exe', not ぽるかね.exe"
targets=$(ninja -C "$work/build" -t targets all)
res=$(sed -n 's/^\(.*porukane\.rc\.res\): .*/\1/p' <<<"$targets")
[ -n "$res" ] || fail "the resource script is not part of the Windows build"
main=$(sed -n 's/^\(.*porukane\.dir\/main\.cpp\.obj\): .*/\1/p' <<<"$targets")
ninja -C "$work/build" porukane_core porukane_platform "$main" "$res" >"$work/build.log" 2>&1 \
  || fail "build: $(grep -E 'error|FAILED' "$work/build.log" | head -20)"

# What was compiled: the Windows services, not the Linux ones, and the embedded artwork for PE.
objects=$(find "$work/build" -name '*.obj' -printf '%f\n' | sort)
for wanted in main.cpp.obj winmm_sound.cpp.obj font_lookup_windows.cpp.obj font_names.cpp.obj board_app.cpp.obj \
              sdl_painter.cpp.obj assets.S.obj; do
  grep -qx "$wanted" <<<"$objects" || fail "no $wanted in the Windows build"
done
! grep -qx 'sdl_sound.cpp.obj\|font_lookup.cpp.obj' <<<"$objects" || fail "the Linux sound or font lookup was compiled"
x86_64-w64-mingw32-objdump -h "$(find "$work/build" -name assets.S.obj)" | grep -q '\.rdata' \
  || fail "the artwork is not in a read-only PE section"
x86_64-w64-mingw32-nm "$(find "$work/build" -name winmm_sound.cpp.obj)" | grep -q '__imp_PlaySoundA' \
  || fail "the sound service does not call winmm's PlaySoundA"
echo "Windows build compiled up to the link: $exe, $(wc -l <<<"$objects") objects, resources in $res"
