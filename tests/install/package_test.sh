#!/usr/bin/env bash
# cpack -G DEB: the Debian package of the game, read back with dpkg-deb and checked by lintian.
# Usage: package_test.sh BUILD-DIR APP-ID VERSION [PACKAGE.deb [ARCH]]
# Given a package (the one scripts/dist made), that one is checked; else one is made from BUILD-DIR.
# ARCH: the Debian architecture the package is for (arm64 for the cross build's); this machine's
# unless given.
set -euo pipefail
build=$1 id=$2 version=$3 given=${4:-} arch=${5:-$(dpkg --print-architecture)}
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

name=porukane_${version}_${arch}.deb
if [ -n "$given" ]; then
  deb=$given
  [ "$(basename "$deb")" = "$name" ] || fail "the package is $(basename "$deb"), not $name"
  [ -f "$deb" ] || fail "no $deb: run scripts/dist"
else
  cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
  deb=$work/$name
  [ -f "$deb" ] || fail "no $name: $(ls "$work")"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = porukane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), not $arch"
# Depends: the fonts and the mixer, plus every shared library the game links, as dpkg-shlibdeps
# computes them.
depends=$(field Depends)
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for pkg in fonts-ipafont-gothic libc6 libstdc++6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
           libsdl2-ttf-2.0-0 libfontconfig1; do
  grep -Fqx "$pkg" <<<"$names" || fail "Depends lacks $pkg: $depends"
done
grep -q 'libsdl2-2.0-0 (>= ' <<<"$depends" || fail "Depends has no computed versions: $depends"
description=$(field Description)
[ "${description%%$'\n'*}" = "Christmas memory game with drifting cards" ] || fail "synopsis: ${description%%$'\n'*}"
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "no extended description"

# The package holds exactly the installed game under /usr, with the package's folders for it.
dpkg-deb -x "$deb" "$work/root"
mapfile -t files < <(installed_files "$id")
expect_tree "$work/root/usr" "${files[@]}"
entry=$work/root/usr/share/applications/$id.desktop
[ "$(desktop_key "$entry" Exec)" = /usr/games/porukane ] || fail "Exec: $(desktop_key "$entry" Exec)"
[ "$(desktop_key "$entry" Path)" = /usr/share/games/porukane ] || fail "Path: $(desktop_key "$entry" Path)"
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "owners: $owners"
file_of() { dpkg-deb -c "$deb" | awk -v p="./$1" '$6 == p {print $1}'; }
[ "$(file_of usr/games/porukane)" = -rwxr-xr-x ] || fail "game mode: $(file_of usr/games/porukane)"
[ "$(file_of usr/share/games/porukane/musicbox.wav)" = -rw-r--r-- ] || fail "tune mode"
# The game is a 64-bit program for the package's architecture.
case $arch in
  amd64) machine='Advanced Micro Devices X86-64' ;;
  arm64) machine=AArch64 ;;
  *) fail "no machine known for architecture $arch" ;;
esac
header=$(readelf -h "$work/root/usr/games/porukane")
if ! grep -Eq '^ *Class: +ELF64$' <<<"$header" || ! grep -Eq "^ *Machine: +$machine\$" <<<"$header"; then
  fail "the packaged game is no 64-bit $machine program: $(grep -E 'Class|Machine' <<<"$header")"
fi
# The mixer is loaded at run time, not linked: the package itself must name it, at a version with
# every call the game makes.
needed=$(readelf -d "$work/root/usr/games/porukane")
grep -q 'NEEDED.*libSDL2-2.0' <<<"$needed" || fail "readelf -d shows no NEEDED libraries: $needed"
! grep -q 'NEEDED.*libSDL2_mixer' <<<"$needed" || fail "the game links the mixer"
grep -q 'libsdl2-mixer-2.0-0 (>= 2\.6' <<<"$depends" || fail "Depends names no mixer >= 2.6: $depends"
# Stripped: no debugging sections left in the packaged game.
sections=$(readelf -S "$work/root/usr/games/porukane")
! grep -q '\.debug_' <<<"$sections" || fail "the packaged game is not stripped"

# lintian: no errors and no warnings (informational tags are listed, not failed on).
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 \
  || fail "lintian: $(grep -v '^running with root' "$work/lintian.txt")"
grep -v '^running with root' "$work/lintian.txt" || true
echo "package $(basename "$deb") ok"
