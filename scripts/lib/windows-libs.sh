# shellcheck shell=bash
# The libraries ぽるかね.exe links statically, cross-compiled with mingw-w64 from Debian 12's own
# source packages: FreeType, SDL2, SDL2_image (JPEG, GIF and PNG through its built-in decoders,
# no external image libraries) and SDL2_ttf. No SDL_mixer: the Windows game plays its music with
# winmm's PlaySoundA. Sourced by scripts/build-windows, after apt.sh, debian-sources.sh, prefix.sh.

windows_lib_versions="freetype 2.12.1;libsdl2 2.26.5;libsdl2-image 2.6.3;libsdl2-ttf 2.20.1"

# windows_lib_description TOOLCHAIN-FILE: what a prefix is built from. A change to any of it (a
# version, the compiler, this file or the toolchain file) builds the prefix anew.
windows_lib_description() {
  printf 'versions: %s\ncompiler: %s\nrecipe: %s\n' "$windows_lib_versions" \
    "$(x86_64-w64-mingw32-g++-posix --version | head -1)" \
    "$(cat "${BASH_SOURCE[0]}" "$1" | sha256sum | cut -c1-16)"
}

# cmake_cross SOURCE BUILD PREFIX TOOLCHAIN-FILE [OPTION...]: configures, builds and installs one
# library as a static release build into PREFIX.
cmake_cross() {
  local src=$1 build=$2 prefix=$3 toolchain=$4
  shift 4
  {
    cmake -S "$src" -B "$build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DPORUKANE_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
      cmake --build "$build" >>"$build.log" 2>&1 &&
      cmake --install "$build" >>"$build.log" 2>&1
  } ||
    {
      # shellcheck disable=SC2154 # script_name: apt.sh's, sourced first
      echo "$script_name: building $(basename "$src") failed; the last lines of $build.log:" >&2
      tail -20 "$build.log" >&2
      exit 1
    }
}

# build_windows_libs PREFIX TOOLCHAIN-FILE: makes PREFIX unless it is current.
build_windows_libs() {
  local prefix=$1 toolchain=$2
  local description
  description=$(windows_lib_description "$toolchain")
  prefix_is_current "$prefix" "$description" && return 0

  local freetype sdl2 sdl2_image sdl2_ttf
  freetype=$(debian_source freetype 2.12.1)
  sdl2=$(debian_source libsdl2 2.26.5)
  sdl2_image=$(debian_source libsdl2-image 2.6.3)
  sdl2_ttf=$(debian_source libsdl2-ttf 2.20.1)

  echo "$script_name: building FreeType, SDL2, SDL2_image and SDL2_ttf for Windows into $prefix" >&2
  prefix_begin "$prefix"
  local work=$prefix/.build
  mkdir -p "$work"
  # FreeType for SDL2_ttf: TrueType and OpenType outlines, none of the optional libraries.
  cmake_cross "$freetype" "$work/freetype" "$prefix" "$toolchain" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  cmake_cross "$sdl2" "$work/sdl2" "$prefix" "$toolchain" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_cross "$sdl2_image" "$work/sdl2_image" "$prefix" "$toolchain" \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
    -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_GIF=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_PNG_SAVE=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  cmake_cross "$sdl2_ttf" "$work/sdl2_ttf" "$prefix" "$toolchain" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  # The licences of what the game links in, for the copyright text the package carries.
  local licences=$prefix/share/porukane-licences
  mkdir -p "$licences"
  cp "$sdl2/LICENSE.txt" "$licences/SDL2.txt"
  cp "$sdl2_image/LICENSE.txt" "$licences/SDL2_image.txt"
  cp "$sdl2_ttf/LICENSE.txt" "$licences/SDL2_ttf.txt"
  cp "$freetype/docs/FTL.TXT" "$licences/FreeType.txt"
  cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$licences/mingw-w64-runtime.txt"
  rm -rf "$work"
  prefix_done "$prefix" "$description"
}
