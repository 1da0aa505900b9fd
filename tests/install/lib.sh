# shellcheck shell=bash
# Helpers for the install and package tests, on top of the end-to-end tests' own (fail, and
# starting, watching and closing the game).
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() { awk -v key="$2=" 'index($0, key) == 1 {print substr($0, length(key) + 1); exit}' "$1"; }

# expect_tree ROOT EXPECTED...: the regular files under ROOT are exactly EXPECTED (paths under ROOT).
expect_tree() {
  local root=$1
  shift
  diff <(printf '%s\n' "$@" | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) \
    || fail "files under $root differ from the expected tree (< expected, > installed)"
}

# The files of an installed game, relative to the prefix.
installed_files() {
  local id=$1
  printf '%s\n' games/porukane share/games/porukane/musicbox.wav \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    share/man/man6/porukane.6.gz share/doc/porukane/copyright share/doc/porukane/changelog.gz \
    share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/porukane.png
}
