#!/usr/bin/env bash
# With no Japanese face the texts fall back to any face fontconfig offers; with no face at all the
# board plays without them, and one line names the package that brings the face.
# The score box's text is pure blue: its pixels show whether a face drew it.
# Usage: fonts_test.sh GAME WM-CLOSE   (inside xvfb-run)
set -euo pipefail
game=$1 WM_CLOSE=$2
. "$(dirname "$0")/../e2e/lib.sh"
# shellcheck disable=SC2119 # no tune: an empty folder
enter_workdir
mkdir empty cache

config() {  # config NAME DIR: fontconfig reads only DIR and keeps its cache here
  cat >"$1.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$2</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF
}
config dejavu /usr/share/fonts/truetype/dejavu
config none "$work/empty"

# Blue text pixels in the score box (40, 736, 161 x 33).
blue_pixels() {
  /usr/bin/import -window "$wid" "$work/shot.png"
  /usr/bin/convert "$work/shot.png" -crop 161x33+40+736 +repage txt:- |
    awk -F'[(),]' 'NR > 1 && $3 < 80 && $4 < 80 && $5 > 180 {n++} END {print n + 0}'
}

run() {  # run CONF: the score box's blue pixels and the game's stderr
  start_game "$game" "$work/stderr" SDL_AUDIODRIVER=dummy FONTCONFIG_FILE="$work/$1.conf"
  wait_window
  sleep 0.5
  blue=$(blue_pixels)
  close_window || fail "$1: exit status $?"
}

run dejavu
echo "only DejaVu: $blue blue pixels in the score box"
[ "$blue" -gt 10 ] || fail "only DejaVu: no score drawn"
[ ! -s "$work/stderr" ] || fail "only DejaVu: the game printed: $(cat "$work/stderr")"

run none
echo "no face: $blue blue pixels in the score box"
[ "$blue" -eq 0 ] || fail "no face: something drew blue text"
[ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "no face: stderr is not one line: $(cat "$work/stderr")"
grep -q 'fonts-ipafont-gothic' "$work/stderr" || fail "no face: the line names no package: $(cat "$work/stderr")"
echo "no face: $(cat "$work/stderr")"
