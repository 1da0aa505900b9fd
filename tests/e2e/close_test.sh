#!/usr/bin/env bash
# The close button (WM_DELETE_WINDOW) while the music plays, and right after a first pick:
# the game ends at once with status 0 and says nothing.
# Usage: close_test.sh GAME CARD-FINDER WM-CLOSE CARD-BACK MUSICBOX-WAV   (inside xvfb-run)
set -euo pipefail
game=$1 finder=$2 WM_CLOSE=$3 cardback=$4 tune=$5
. "$(dirname "$0")/lib.sh"

enter_workdir "$tune"

for moment in music mid-pick; do
  rm -f audio.raw
  start_game "$game" "$work/stderr" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
  wait_window
  for _ in $(seq 100); do [ -s audio.raw ] && audible audio.raw && break; sleep 0.05; done
  audible audio.raw || fail "$moment: no music before closing"
  if [ "$moment" = mid-pick ]; then
    /usr/bin/import -window "$wid" "$work/shot.png"
    read -r x y < <("$finder" find "$work/shot.png" "$cardback") || fail "no face-down card"
    xdotool mousemove --window "$wid" "$x" "$y" click 1
  fi
  close_window || fail "$moment: exit status $?"
  [ "$(own_lines "$work/stderr")" -eq 0 ] || fail "$moment: the game printed: $(cat "$work/stderr")"
  echo "closed during $moment: status 0"
done
