#!/usr/bin/env bash
# The real game under Xvfb: the window's caption, client size and icon, as the X server sees them.
# Usage: window_test.sh GAME   (run inside xvfb-run)
set -euo pipefail
game=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
cd "$work"
SDL_AUDIODRIVER=dummy "$game" 2>"$work/stderr" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT

# xdotool cannot match the Japanese caption: find the window by the game's PID.
wid=
for _ in $(seq 200); do
  wid=$(timeout 2 xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || fail "no visible window for pid $pid"

name=$(xprop -id "$wid" _NET_WM_NAME)
[ "$name" = '_NET_WM_NAME(UTF8_STRING) = "ぽるかね"' ] || fail "caption: $name"

size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "1233x772" ] || fail "client size: $size"

# xprop draws the icon it finds, after its size.
icon=$(xprop -id "$wid" _NET_WM_ICON | head -n 2)
grep -q "Icon (32 x 32)" <<<"$icon" || fail "icon: $icon"

[ ! -s "$work/stderr" ] || fail "the game printed: $(cat "$work/stderr")"
echo "window ok: caption, 1233x772 client, 32x32 icon"
