#!/usr/bin/env bash
# The arm64 package carries what the native one does: the same files, byte for byte (menu entry,
# icons, AppStream data, manual page, tune, documents), but the game itself, built for arm64.
# Usage: same_files_test.sh NATIVE.deb ARM64.deb
set -euo pipefail
native=$1 arm64=$2
. "$(dirname "$0")/../e2e/lib.sh"
for deb in "$native" "$arm64"; do [ -f "$deb" ] || fail "no $deb: run scripts/dist"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$native" "$work/native"
dpkg-deb -x "$arm64" "$work/arm64"
# The game, in both, and not the same program; then everything else the same.
for tree in native arm64; do [ -f "$work/$tree/usr/games/porukane" ] || fail "no game in the $tree package"; done
! cmp -s "$work/native/usr/games/porukane" "$work/arm64/usr/games/porukane" \
  || fail "the arm64 package holds the native game"
rm "$work/native/usr/games/porukane" "$work/arm64/usr/games/porukane"
diff -r "$work/native" "$work/arm64" >"$work/diff.txt" || fail "the packages' files differ: $(cat "$work/diff.txt")"
echo "the packages hold the same files, but the game"
