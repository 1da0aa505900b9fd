#!/usr/bin/env bash
# A player's whole game of the Windows package under Wine: unzipped into a fresh Wine prefix,
# ぽるかね.exe opens its window at the laid-out client size with the board, the card backs,
# "SCORE" and "0"; the tune, musicbox.wav's bytes, starts looped through PlaySoundA and is
# heard; clicks turn cards, and every settling click scores what the two turned motifs call for
# (+10 for a pair, -5 for a miss) until the board is clear; then the banner shows,
# PlaySoundA(NULL, 0) stops the tune and nothing more is heard; the close button ends the game
# with status 0, and no other window showed meanwhile.
# PORUKANE_WINE_DPI=N plays it with the display at N dots per inch (LogPixels; 96 unless given):
# the window opens at the laid-out size times N / 96, and every distance below is scaled with it;
# the board shows the pictures of the density just above that scale.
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
dpi=${PORUKANE_WINE_DPI:-96}
if [ "$dpi" != 96 ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
fi
# px N: N pixels of the laid-out board at the display's scale.
px() { awk -v n="$1" -v dpi="$dpi" 'BEGIN {printf "%d\n", n * dpi / 96 + 0.5}'; }
# The card backs as the game draws them at that scale.
if [ "$dpi" != 96 ]; then
  CARD_BACK_PX=$(px 150)
  export CARD_BACK_PX
fi
wine_start_game
wine_wait_window

size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "$(px 1233)x$(px 772)" ] || fail "client size: $size at $dpi dpi"

# The board as it opens. The caption "SCORE" may be under a drifting card for a moment: look again.
# Wine maps the window at once and brings its first picture a moment later.
shoot_until start board || fail "the board picture does not show"
# Scaled up, the board is drawn from the denser pictures, not from the laid-out ones scaled up.
if [ "$dpi" != 96 ]; then
  "$reader" denser "$work/start.png" || fail "at $dpi dpi the board is not drawn from the denser pictures"
fi
backs=$("$reader" backs "$work/start.png")
[ "$backs" -ge 8 ] || fail "only $backs card backs in sight"
for _ in 1 2 3 4 5; do
  if texts=$("$reader" texts "$work/start.png" "${faces[@]}" 2>"$work/texts.log"); then break; fi
  sleep 1
  shoot start
done
read -r score face <<<"$texts"
[ "$score" = 0 ] || fail "the score box shows $score, not 0 ($(cat "$work/texts.log"))"
echo "opened: $size at $dpi dpi, board, $backs card backs with a corner in sight, SCORE and 0 in $face"

# The tune: the call the game makes, and the file's own samples reaching the sound device.
wine_heard_tune "$game_dir/musicbox.wav"

# click X Y: a left click on the client area at (X, Y).
clicks=0
click() {
  clicks=$((clicks + 1))
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  sleep 0.4
}
# clicked NAME [settled]: what the card just clicked at ($x, $y) shows in NAME.png. Status 0 when a
# card face up lies there: sets $motif and the card's centre now, $x $y (between two screenshots a
# card drifts up to ~100 px now and then; the nearest face-up card is taken). Status 1 when the card
# back is still there, whole, in a second screenshot too: the click did not reach the game. A card can drift under another for
# a while (a pick turning face down may cover it): then it is looked for again in new screenshots,
# for up to 20 s, a little farther from the click each time, as it drifts on meanwhile.
# "settled": the click is known to have settled the picks, so it turned the card clicked, the one
# card face up now: where it is not near the click, it is looked for over the whole window, and a
# card back at the click point is a card that drifted over it.
clicked() {
  local try shot=$1 cx=$x cy=$y reach settled=${2:-}
  for try in $(seq 40); do
    reach=$(px $((110 + 3 * try)))
    if read -r motif x y < <("$reader" motif "$work/$shot.png" "$cx" "$cy" "$reach" 2>/dev/null); then
      return 0
    fi
    if [ -n "$settled" ]; then
      # Not near the click: the whole window (a slower look, seconds at 144 dpi).
      read -r motif x y < <("$reader" motif "$work/$shot.png" "$cx" "$cy" 100000 2>/dev/null) && return 0
    else
      # The back seen again in a later screenshot: a frame can show a click late (a large
      # window on a busy machine).
      if [ "$try" -gt 1 ] && "$finder" near "$work/$shot.png" "$cardback" "$cx" "$cy" "$(px 40)" >/dev/null; then
        x=$cx y=$cy
        return 1
      fi
    fi
    sleep 0.5
    shot=$1-again
    shoot "$shot"
  done
  # What lies nearest, for the report; the screenshots are kept.
  local face back kept
  face=$("$reader" motif "$work/$shot.png" "$cx" "$cy" 10000 2>/dev/null) || face=none
  back=$("$finder" near "$work/$shot.png" "$cardback" "$cx" "$cy" 10000 2>/dev/null) || back=none
  kept=$(mktemp -d "${TMPDIR:-/tmp}/porukane-wine-play.XXXXXX")
  cp "$work/$1"*.png "$kept/"
  local what="neither a card face up nor the card back at $cx $cy"
  [ -z "$settled" ] || what="the click at $cx $cy settled the picks (score $score), but no card shows face up"
  fail "$1: $what (nearest face up: motif x y $face; nearest whole card back: $back;" \
    "the screenshots are in $kept)"
}
# read_score NAME: the score NAME.png shows, in $score. While a card covers the score box or the
# caption, new screenshots are taken until they show (up to 20 s).
read_score() {
  local try shot=$1
  for try in $(seq 40); do
    if "$reader" texts "$work/$shot.png" "$face" >"$work/score.txt" 2>"$work/texts.log"; then
      read -r score _ <"$work/score.txt"
      return 0
    fi
    sleep 0.5
    shot=$1-score
    shoot "$shot"
  done
  fail "$1: the score box stays unreadable ($(cat "$work/texts.log"))"
}
# follow NAME PICK...: the face-up picks named ("first", "second") as NAME.png shows them now: their
# centres ($first_x $first_y, $second_x $second_y) follow the cards' drift. The face-up card found
# nearest must show the pick's own motif ($first, $second): the other pick may lie nearer.
follow() {
  local name=$1 pick m px py
  shift
  for pick in "$@"; do
    local xvar=${pick}_x yvar=${pick}_y
    if read -r m px py < <("$reader" motif "$work/$name.png" "${!xvar}" "${!yvar}" "$(px 130)" 2>/dev/null) \
      && [ "$m" = "${!pick}" ]; then
      printf -v "$xvar" %s "$px"
      printf -v "$yvar" %s "$py"
    fi
  done
}
# keep_px PICK...: how far (px, along each axis) a click keeps from the face-up picks named: a
# face-up card takes clicks all over its 150 px rectangle, its transparent parts too, so a back
# seen through them is not clickable. For a settling click (both picks named) the card clicked
# keeps out of the picks' whole rectangles: picks that turn face down again would cover its motif.
keep_px() { if [ $# -eq 2 ]; then px 175; else px 100; fi; }
# clear_of PICK...: the finder's arguments that keep clicks off the face-up picks named.
clear_of() {
  local pick
  keep_px "$@"
  for pick in "$@"; do
    local xvar=${pick}_x yvar=${pick}_y
    echo "${!xvar} ${!yvar}"
  done
}
# taken NAME PICK...: whether the click just made was taken by the game, as NAME.png shows (or a
# screenshot a second later, where the score has not changed yet): a settling click (both picks
# named) changes the score ($score) and turns the card clicked; any other click turns a card that
# is not one of the picks. A click now and then is not taken though
# it reaches the game, press and release, where it was aimed: the cards drift while a screenshot of
# the Wine window is taken and read (seconds on a busy machine), and the card aimed at may have
# left the point, or a face-up pick drifted over it, by the time of the click. That is counted, and
# the card is clicked again. Each click runs that risk, the more so the longer a screenshot takes
# (at 200 % a game of 26 settling clicks lost 4 while the machine also ran the page's benchmarks;
# at 100 % and 150 %, 0 in 49 and 61): more than one in ten lost, and more than 3, is a fault.
taken() {
  local name=$1 pick
  shift
  if [ $# -eq 2 ]; then
    read_score "$name"
    if [ "$score" = "$expected" ]; then
      # Unchanged in a later screenshot too: a frame can show a click late.
      sleep 1
      name=$name-later
      shoot "$name"
      read_score "$name"
      [ "$score" != "$expected" ] || return 1
    fi
    clicked "$name" settled
    return 0
  fi
  clicked "$name" || return 1
  for pick in "$@"; do
    local xvar=${pick}_x yvar=${pick}_y
    [ $(((x - ${!xvar}) ** 2 + (y - ${!yvar}) ** 2 < $(px 40) ** 2)) -eq 0 ] || return 1
  done
}
lost_clicks=0
lost() {
  lost_clicks=$((lost_clicks + 1))
  [ "$lost_clicks" -le 3 ] || [ $((lost_clicks * 10)) -le "$clicks" ] \
    || fail "$1: $lost_clicks of $clicks clicks were not taken"
  echo "$1: the click at $x $y was not taken; clicking again"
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
    local keep
    keep=$(clear_of "$@")
    # Late in a game the few cards left may all lie near the picks: after 10 s, only the click
    # point keeps clear of them.
    [ "$try" -le 20 ] || keep=$(sed "1s/.*/$(px 100)/" <<<"$keep")
    # shellcheck disable=SC2086
    if read -r x y < <("$finder" find "$work/$name-before.png" "$cardback" $keep); then
      click "$x" "$y"
      shoot "$name"
      taken "$name" "$@" && return 0
      lost "$name"
      continue
    fi
    sleep 0.5
  done
  fail "$name: no face-down card in sight for 20 s"
}
# turn_near NAME X Y PICK...: as turn, but the face-down card nearest (X, Y) when one lies close by
# and clear of the picks named.
turn_near() {
  local name=$1 tx=$2 ty=$3
  shift 3
  shoot "$name-before"
  follow "$name-before" "$@"
  local keep pick
  keep=$(keep_px "$@")
  if read -r x y < <("$finder" near "$work/$name-before.png" "$cardback" "$tx" "$ty" "$(px 80)"); then
    for pick in "$@"; do
      local xvar=${pick}_x yvar=${pick}_y
      if [ $(((x - ${!xvar}) ** 2 < keep ** 2 && (y - ${!yvar}) ** 2 < keep ** 2)) -eq 1 ]; then
        turn "$name" "$@"
        return
      fi
    done
    click "$x" "$y"
    shoot "$name"
    taken "$name" "$@" && return 0
    lost "$name"
  fi
  turn "$name" "$@"
}

# What a player remembers: the cards seen face up that turned face down again, "motif x y" each.
# Cards drift, so each screenshot before a click moves every remembered card to the whole card back
# nearest to where it was last seen (track), and a remembered card is looked for near there.
memory=()
remember() { memory+=("$1 $2 $3"); }
# track NAME: the remembered cards followed to where a new screenshot, NAME.png, shows them.
track() {
  local i entry m mx my points=() moved=()
  [ "${#memory[@]}" -gt 0 ] || return 0
  shoot "$1"
  for entry in "${memory[@]}"; do
    read -r m mx my <<<"$entry"
    points+=("$mx" "$my")
  done
  mapfile -t moved < <("$finder" track "$work/$1.png" "$cardback" "$(px 90)" "${points[@]}")
  [ "${#moved[@]}" -eq "${#memory[@]}" ] || fail "$1: card_finder track gave ${#moved[@]} positions"
  for i in "${!memory[@]}"; do
    read -r m _ <<<"${memory[$i]}"
    memory[i]="$m ${moved[$i]}"
  done
}
# forget_near X Y: the card just turned is no longer face down where it was remembered: the entry
# nearest to it within 90 px is dropped (others close by are other cards).
forget_near() {
  local i m mx my best=-1 bestd=$(($(px 90) ** 2))
  for i in "${!memory[@]}"; do
    read -r m mx my <<<"${memory[$i]}"
    local d=$(((mx - $1) ** 2 + (my - $2) ** 2))
    if [ "$d" -lt "$bestd" ]; then best=$i bestd=$d; fi
  done
  [ "$best" -lt 0 ] || unset 'memory[best]'
  memory=("${memory[@]}")
}
# recall MOTIF: the position of a remembered card with MOTIF; fails when there is none.
recall() {
  local entry m mx my
  for entry in "${memory[@]}"; do
    read -r m mx my <<<"$entry"
    [ "$m" = "$1" ] && echo "$mx $my" && return 0
  done
  return 1
}
# known_pair: a position of a remembered card whose partner is remembered too.
known_pair() {
  local entry m mx my
  for entry in "${memory[@]}"; do
    read -r m mx my <<<"$entry"
    [ "$(printf '%s\n' "${memory[@]}" | grep -c "^$m ")" -ge 2 ] && echo "$mx $my" && return 0
  done
  return 1
}

expected=0 pairs=0 misses=0 settle=0
turn first
first=$motif first_x=$x first_y=$y
while [ "$pairs" -lt 10 ]; do
  settle=$((settle + 1))
  [ "$settle" -le 150 ] || fail "the board is not clear after 150 settling clicks ($pairs pairs, $misses misses)"
  track "track-$settle"
  if read -r rx ry < <(recall "$first"); then
    turn_near "second-$settle" "$rx" "$ry" first
  else
    turn "second-$settle" first
  fi
  second=$motif second_x=$x second_y=$y
  forget_near "$x" "$y"
  follow "second-$settle" first
  if [ "$pairs" -eq 9 ]; then
    # The last two cards, both face up: the settling click can only fall on one of them.
    [ "$first" = "$second" ] || fail "the last two cards show motifs $first and $second"
    while :; do
      shoot "settle-$settle-before"
      follow "settle-$settle-before" first
      x=$first_x y=$first_y
      click "$x" "$y"
      shoot "settle-$settle"
      read_score "settle-$settle"
      [ "$score" = "$expected" ] || break
      lost "settle-$settle"
    done
  elif track "track-$settle-pair" && read -r rx ry < <(known_pair); then
    turn_near "settle-$settle" "$rx" "$ry" first second
  else
    turn "settle-$settle" first second
  fi
  [ "$pairs" -eq 9 ] || forget_near "$x" "$y"
  if [ "$first" = "$second" ]; then
    expected=$((expected + 10)) pairs=$((pairs + 1))
  else
    expected=$((expected - 5)) misses=$((misses + 1))
    remember "$first" "$first_x" "$first_y"
    remember "$second" "$second_x" "$second_y"
  fi
  # $score: as read after the settling click.
  [ "$score" = "$expected" ] || fail "settle $settle: motifs $first and $second, score $score, not $expected"
  echo "settle $settle: motifs $first and $second, score $score; ${#memory[@]} cards remembered"
  first=$motif first_x=$x first_y=$y
done
echo "played: $settle settling clicks, $pairs pairs, $misses misses, score $expected as shown;" \
  "$lost_clicks of $clicks clicks not taken and made again"

# The board is clear: the banner on the next tick, the tune stopped.
shoot_until clear banner || fail "no banner over the clear board"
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
