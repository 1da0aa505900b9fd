#!/usr/bin/env bash
# Without a display the game says so in one line and exits with status 1, at once.
set -uo pipefail
game=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 10 "$game" 2>"$err"
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status" >&2; exit 1; }
lines=$(wc -l <"$err")
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on stderr:" >&2; cat "$err" >&2; exit 1; }
grep -qi display "$err" || { echo "FAIL: the message does not name the display: $(cat "$err")" >&2; exit 1; }
echo "no display: one line, status 1"
