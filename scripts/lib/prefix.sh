# shellcheck shell=bash
# A prefix of cross-compiled libraries, reused while what it was built from is unchanged. The
# stamp, the description of the build (versions, toolchain, flags), is written last: a prefix
# without it, or with another one, is an interrupted or an old build and is made again from empty.
# Sourced by scripts/build-windows.

# prefix_is_current PREFIX DESCRIPTION: true when PREFIX was built, completely, from DESCRIPTION.
prefix_is_current() {
  [ -f "$1/.porukane-stamp" ] && [ "$(cat "$1/.porukane-stamp")" = "$2" ]
}

# prefix_begin PREFIX: empties PREFIX for a new build.
prefix_begin() {
  rm -rf "$1"
  mkdir -p "$1"
}

# prefix_done PREFIX DESCRIPTION: marks PREFIX complete.
prefix_done() {
  printf '%s\n' "$2" >"$1/.porukane-stamp.new"
  mv "$1/.porukane-stamp.new" "$1/.porukane-stamp"
}
