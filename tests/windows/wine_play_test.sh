#!/usr/bin/env bash
# A player's short game of the Windows package under Wine: unzipped into a fresh Wine prefix,
# ぽるかね.exe opens its window at the laid-out client size with the board, the card backs,
# "SCORE" and "0"; the tune starts through PlaySoundA("musicbox.wav", 9) and is heard; clicks
# turn cards, and every settling click scores what the two turned motifs call for (+10 for a
# pair, -5 for a miss) until a pair and a miss have both been seen; the close button ends the
# game with status 0 and no other window ever shows.
# Usage: wine_play_test.sh ZIP BOARD-READER CARD-FINDER CARD-BACK WM-CLOSE FACE...  (inside xvfb-run)
# FACE...: font files the texts may be drawn in (the registry's fallback under this Wine).
set -euo pipefail
zip=$1 reader=$2 finder=$3 cardback=$4 WM_CLOSE=$5
shift 5
faces=("$@")
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/wine_lib.sh"

wine_prepare "$zip"
wine_start_game
wine_wait_window

size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "1233x772" ] || fail "client size: $size"

# The board as it opens. The caption "SCORE" may be under a drifting card for a moment: look again.
shoot start
"$reader" board "$work/start.png" || fail "the board picture does not show"
backs=$("$reader" backs "$work/start.png")
[ "$backs" -ge 8 ] || fail "only $backs card backs in sight"
for _ in 1 2 3 4 5; do
  if texts=$("$reader" texts "$work/start.png" "${faces[@]}" 2>"$work/texts.log"); then break; fi
  sleep 1
  shoot start
done
read -r score face <<<"$texts"
[ "$score" = 0 ] || fail "the score box shows $score, not 0 ($(cat "$work/texts.log"))"
echo "opened: 1233 x 772, board, $backs card backs with a corner in sight, SCORE and 0 in $face"

# The tune: the call the game makes, and samples reaching the sound device.
for _ in $(seq 100); do [ -s "$work/audio.raw" ] && audible "$work/audio.raw" && break; sleep 0.1; done
grep -q 'MULTIMEDIA_PlaySound pszSound=.*fdwSound=00000009' "$work/winmm.log" || fail "no PlaySoundA(..., 9)"
grep -q 'proc_PlaySound SoundName=L"musicbox.wav"' "$work/winmm.log" || fail "PlaySoundA was not given musicbox.wav"
audible "$work/audio.raw" || fail "the tune was not heard"

# click X Y: a left click on the client area at (X, Y).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.4; }
# turn NAME [X Y]...: clicks a face-down card that nothing covers, away from the face-up cards
# centred at the (X, Y)s; sets $x $y and $motif, the motif it shows.
turn() {
  local name=$1
  shift
  shoot "$name-before"
  read -r x y < <("$finder" find "$work/$name-before.png" "$cardback" "$@") || fail "$name: no face-down card in sight"
  click "$x" "$y"
  shoot "$name"
  motif=$("$reader" motif "$work/$name.png" "$x" "$y" 70) || fail "$name: the card at $x $y did not turn"
}
# turn_near NAME X Y FIRST-X FIRST-Y: as turn, but the face-down card nearest (X, Y) when one lies
# close by and clear of the face-up first pick.
turn_near() {
  shoot "$1-before"
  if read -r x y < <("$finder" near "$work/$1-before.png" "$cardback" "$2" "$3" 60) &&
    { [ $((x - $4)) -ge 160 ] || [ $(($4 - x)) -ge 160 ] || [ $((y - $5)) -ge 160 ] || [ $(($5 - y)) -ge 160 ]; }; then
    click "$x" "$y"
    shoot "$1"
    motif=$("$reader" motif "$work/$1.png" "$x" "$y" 70) || fail "$1: the card at $x $y did not turn"
  else
    turn "$1" "$4" "$5"
  fi
}

# Misses turn their cards face down where they lie: remembered by motif, they make later pairs.
declare -A seen_x seen_y
expected=0 pairs=0 misses=0 settle=0
turn first
first=$motif first_x=$x first_y=$y
while [ $((pairs > 0 && misses > 0)) -eq 0 ]; do
  settle=$((settle + 1))
  [ "$settle" -le 16 ] || fail "no pair and miss in 16 settling clicks ($pairs pairs, $misses misses)"
  if [ -n "${seen_x[$first]:-}" ]; then
    turn_near "second-$settle" "${seen_x[$first]}" "${seen_y[$first]}" "$first_x" "$first_y"
  else
    turn "second-$settle" "$first_x" "$first_y"
  fi
  second=$motif second_x=$x second_y=$y
  turn "settle-$settle" "$first_x" "$first_y" "$second_x" "$second_y"
  if [ "$first" = "$second" ]; then
    expected=$((expected + 10)) pairs=$((pairs + 1))
    unset "seen_x[$first]" "seen_y[$first]"
  else
    expected=$((expected - 5)) misses=$((misses + 1))
    seen_x[$first]=$first_x seen_y[$first]=$first_y
    seen_x[$second]=$second_x seen_y[$second]=$second_y
  fi
  read -r score _ < <("$reader" texts "$work/settle-$settle.png" "$face" 2>"$work/texts.log") \
    || fail "settle $settle: the score box is unreadable ($(cat "$work/texts.log"))"
  [ "$score" = "$expected" ] || fail "settle $settle: motifs $first and $second, score $score, not $expected"
  first=$motif first_x=$x first_y=$y
done
echo "played: $settle settling clicks, $pairs pairs, $misses misses, score $expected as shown"

[ -z "$(other_windows)" ] || fail "another window showed: $(other_windows | xargs -r -n1 xdotool getwindowname)"
close_window || fail "exit status $? after the close button"
echo "closed with status 0"
