# Cross-compiling for 64-bit ARM Linux (arm64: Raspberry Pi OS, a Chromebook's Linux, ARM laptops)
# with Debian's aarch64-linux-gnu compilers, against Debian's own arm64 libraries installed beside
# the build machine's through multiarch (libsdl2-dev:arm64 and the rest, in /usr/lib/aarch64-linux-gnu
# and /usr/include/aarch64-linux-gnu). What the build and its tests run of the arm64 programs goes
# through qemu-aarch64-static, which needs no set-up of the system.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_ASM_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_AR aarch64-linux-gnu-gcc-ar CACHE FILEPATH "")
set(CMAKE_RANLIB aarch64-linux-gnu-gcc-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP aarch64-linux-gnu-strip CACHE FILEPATH "")
# pkg-config reads the arm64 libraries' .pc files (pkgconf's wrapper for the triplet).
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")

# The multiarch libraries lie in the build machine's own /usr: the search roots stay there, but
# only the arm64 folders hold libraries and package configs for this architecture; the build
# machine's own (x86_64-linux-gnu and the like) are never searched.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PREFIX_PATH /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_SYSTEM_IGNORE_PATH /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu /lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu)

find_program(PORUKANE_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PORUKANE_QEMU_AARCH64})
