#!/usr/bin/env bash
# A player's first moves on the real game under Xvfb: the window (size, icon; its title is
# title_test.sh's) shows, the music plays, a face-down card is found on the screen, a click turns
# it to its motif, and the close button ends the game with status 0.
# Given the board reader (tests/windows) and the faces the texts may be drawn in, the board as it
# opens is read too: card backs in sight, "SCORE" and the score 0.
# Usage: play_test.sh GAME CARD-FINDER WM-CLOSE CARD-BACK MUSICBOX-WAV [BOARD-READER FACE...]
#        (inside xvfb-run)
set -euo pipefail
game=$1 finder=$2 WM_CLOSE=$3 cardback=$4 tune=$5
reader=${6:-}
faces=("${@:7}")
. "$(dirname "$0")/lib.sh"

enter_workdir "$tune"
start_game "$game" "$work/stderr" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
wait_window

size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "1233x772" ] || fail "client size: $size"
[[ $(xprop -id "$wid" _NET_WM_ICON) == *"Icon (32 x 32)"* ]] || fail "no 32 x 32 icon"

if [ -n "$reader" ]; then
  # The board, and a card may lie over the score box for a while: new screenshots until it shows.
  for try in $(seq 10); do
    /usr/bin/import -window "$wid" "$work/board.png"
    "$reader" board "$work/board.png" >/dev/null &&
      texts=$("$reader" texts "$work/board.png" "${faces[@]}" 2>"$work/texts.log") && break
    [ "$try" -lt 10 ] || fail "the board or its score box does not show ($(cat "$work/texts.log"))"
    sleep 0.5
  done
  read -r score face <<<"$texts"
  [ "$score" = 0 ] || fail "the score box shows $score, not 0"
  backs=$("$reader" backs "$work/board.png")
  [ "$backs" -ge 8 ] || fail "only $backs card backs in sight"
  echo "board: $backs card backs with a corner in sight, SCORE and 0 in $face"
fi

# Find a card that nothing covers and click its centre at once: the cards drift a few px a tick.
/usr/bin/import -window "$wid" "$work/before.png"
read -r x y < <("$finder" find "$work/before.png" "$cardback") || fail "no face-down card on the screen"
xdotool mousemove --window "$wid" "$x" "$y" click 1
sleep 0.3
/usr/bin/import -window "$wid" "$work/after.png"
# Within the half second the card has moved less than 40 px; its back must be gone from there.
"$finder" gone "$work/after.png" "$cardback" "$x" "$y" 40 || fail "the card at $x $y did not turn"
# ... while the other face-down cards are still backs.
"$finder" find "$work/after.png" "$cardback" >/dev/null || fail "no face-down card left after one click"

sleep 1
[ -s "$work/audio.raw" ] || fail "nothing was played"
audible "$work/audio.raw" || fail "the music was silent"

close_window || fail "exit status $? after the close button"
[ "$(own_lines "$work/stderr")" -eq 0 ] || fail "the game printed: $(cat "$work/stderr")"
echo "played: window ok, card at $x $y turned, music heard, closed with status 0"
