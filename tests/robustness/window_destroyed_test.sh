#!/usr/bin/env bash
# Another X client destroys the game's window (xdotool windowclose: XDestroyWindow, no question
# asked) while the cards drift, and right after a first pick: the game ends within 10 s with
# status 0, as when it is closed, and prints nothing at all (no X error).
# Usage: window_destroyed_test.sh GAME CARD-FINDER CARD-BACK MUSICBOX-WAV   (inside xvfb-run)
set -euo pipefail
game=$1 finder=$2 cardback=$3 tune=$4
. "$(dirname "$0")/../e2e/lib.sh"
enter_workdir "$tune"

for moment in play mid-pick; do
  start_game "$game" "$work/stderr" SDL_AUDIODRIVER=dummy
  wait_window
  sleep 1  # the board drawn and redrawn, the cards drifting
  if [ "$moment" = mid-pick ]; then
    /usr/bin/import -window "$wid" "$work/shot.png"
    read -r x y < <("$finder" find "$work/shot.png" "$cardback") || fail "no face-down card"
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    sleep 0.3
    /usr/bin/import -window "$wid" "$work/shot.png"
    "$finder" gone "$work/shot.png" "$cardback" "$x" "$y" 20 || fail "the click turned no card"
  fi
  destroy_window || fail "$moment: exit status $?"
  [ ! -s "$work/stderr" ] || fail "$moment: the game printed: $(cat "$work/stderr")"
  echo "window destroyed during $moment: status 0, nothing printed"
done
