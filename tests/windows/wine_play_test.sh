#!/usr/bin/env bash
# A player's whole game of the Windows package under Wine: unzipped into a fresh Wine prefix,
# ぽるかね.exe opens its window at the laid-out client size with the board, the card backs,
# "SCORE" and "0"; the tune starts through PlaySoundA("musicbox.wav", 9) and is heard; clicks
# turn cards, and every settling click scores what the two turned motifs call for (+10 for a
# pair, -5 for a miss) until the board is clear; then the banner shows, PlaySoundA(NULL, 0) stops
# the tune and nothing more is heard; the close button ends the game with status 0, and no other
# window showed meanwhile.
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
# read_motif NAME X Y: the motif face up on the card that was centred at (X, Y) in NAME.png;
# sets $motif and the card's centre now, $x $y.
read_motif() {
  read -r motif x y < <("$reader" motif "$work/$1.png" "$2" "$3" 70) || fail "$1: no card face up at $2 $3"
}
# follow NAME PICK...: the face-up picks named ("first", "second") as NAME.png shows them now: their
# centres ($first_x $first_y, $second_x $second_y) follow the cards' drift.
follow() {
  local name=$1 pick m px py
  shift
  for pick in "$@"; do
    local xvar=${pick}_x yvar=${pick}_y
    if read -r m px py < <("$reader" motif "$work/$name.png" "${!xvar}" "${!yvar}" 60 2>/dev/null); then
      printf -v "$xvar" %s "$px"
      printf -v "$yvar" %s "$py"
    fi
  done
}
# clear_of PICK...: the finder's arguments that keep clicks off the face-up picks named.
clear_of() {
  local pick
  for pick in "$@"; do
    local xvar=${pick}_x yvar=${pick}_y
    echo "${!xvar} ${!yvar}"
  done
}
# turn NAME [PICK...]: clicks a face-down card that nothing covers, away from the face-up picks
# named (they take clicks on their transparent parts too), and reads its motif. Cards drift: when
# none is clear now, one will be soon.
turn() {
  local name=$1 try
  shift
  for try in $(seq 40); do
    shoot "$name-before"
    follow "$name-before" "$@"
    # shellcheck disable=SC2046
    if read -r x y < <("$finder" find "$work/$name-before.png" "$cardback" $(clear_of "$@")); then
      click "$x" "$y"
      shoot "$name"
      read_motif "$name" "$x" "$y"
      return 0
    fi
    sleep 0.5
  done
  fail "$name: no face-down card in sight for 20 s"
}
# turn_near NAME X Y: as turn (clear of the first pick), but the face-down card nearest (X, Y)
# when one lies close by.
turn_near() {
  shoot "$1-before"
  follow "$1-before" first
  local nx ny
  if read -r nx ny < <("$finder" near "$work/$1-before.png" "$cardback" "$2" "$3" 60) &&
    [ $(((nx - first_x) * (nx - first_x) >= 100 * 100 || (ny - first_y) * (ny - first_y) >= 100 * 100)) -eq 1 ]; then
    click "$nx" "$ny"
    shoot "$1"
    read_motif "$1" "$nx" "$ny"
  else
    turn "$1" first
  fi
}

# Misses turn their cards face down where they lie: remembered by motif, they make later pairs.
declare -A seen_x seen_y
expected=0 pairs=0 misses=0 settle=0
turn first
first=$motif first_x=$x first_y=$y
while [ "$pairs" -lt 10 ]; do
  settle=$((settle + 1))
  [ "$settle" -le 80 ] || fail "the board is not clear after 80 settling clicks ($pairs pairs, $misses misses)"
  if [ -n "${seen_x[$first]:-}" ]; then
    turn_near "second-$settle" "${seen_x[$first]}" "${seen_y[$first]}"
  else
    turn "second-$settle" first
  fi
  second=$motif second_x=$x second_y=$y
  follow "second-$settle" first
  if [ "$pairs" -eq 9 ]; then
    # The last two cards, both face up: the settling click can only fall on one of them.
    [ "$first" = "$second" ] || fail "the last two cards show motifs $first and $second"
    click "$first_x" "$first_y"
    shoot "settle-$settle"
  else
    turn "settle-$settle" first second
  fi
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

# The board is clear: the banner on the next tick, the tune stopped.
for _ in $(seq 20); do
  shoot clear
  "$reader" banner "$work/clear.png" >/dev/null && break
  sleep 0.25
done
"$reader" banner "$work/clear.png" || fail "no banner over the clear board"
grep -q "MULTIMEDIA_PlaySound pszSound='0000000000000000' .*fdwSound=00000000" "$work/winmm.log" \
  || fail "the tune was not stopped with PlaySoundA(NULL, 0)"
sleep 1
before=$(stat -c %s "$work/audio.raw")
sleep 2
[ "$(stat -c %s "$work/audio.raw")" = "$before" ] || fail "sound is still played after the banner"
echo "cleared: banner shown, PlaySoundA(NULL, 0), silence after $before bytes of sound"

[ -z "$(other_windows)" ] || fail "another window showed: $(other_windows | xargs -r -n1 xdotool getwindowname)"
close_window || fail "exit status $? after the close button"
echo "closed with status 0"
