#!/usr/bin/env bash
# The arm64 package's game, played on this machine: the package unpacked as dpkg would install it,
# and its game, an aarch64 program, started through qemu-aarch64-static against the arm64
# libraries installed beside this machine's (multiarch), under Xvfb. The end-to-end play test then
# plays it as it plays the native game (the window, the board with its card backs and the score 0,
# a click that turns a card, the tune heard, the close button), with the package's own tune.
# Usage: package_play_test.sh PACKAGE.deb QEMU CARD-FINDER WM-CLOSE CARD-BACK BOARD-READER FACE...
#        (inside xvfb-run)
set -euo pipefail
deb=$1 qemu=$2 finder=$3 wm_close=$4 cardback=$5
shift 5
here=$(dirname "$0")
. "$here/../e2e/lib.sh"

[ -f "$deb" ] || fail "no $deb: run scripts/dist"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
game=$unpacked/usr/games/porukane
[ -x "$game" ] || fail "the package holds no usr/games/porukane"
# The game started as one program, the emulator in its place (exec keeps the process the test waits
# for and finds the window of).
cat >"$unpacked/porukane-arm64" <<WRAPPER
#!/bin/sh
exec "$qemu" "$game"
WRAPPER
chmod +x "$unpacked/porukane-arm64"

"$here/../e2e/play_test.sh" "$unpacked/porukane-arm64" "$finder" "$wm_close" "$cardback" \
  "$unpacked/usr/share/games/porukane/musicbox.wav" "$@"
