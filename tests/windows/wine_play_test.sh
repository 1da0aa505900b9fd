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
# Usage: wine_play_test.sh ZIP BOARD-READER WM-CLOSE FACE...  (inside xvfb-run)
# FACE...: font files the texts may be drawn in (the registry's fallback under this Wine).
set -euo pipefail
zip=$1 reader=$2 WM_CLOSE=$3
shift 3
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
wine_start_game
wine_wait_window

size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "$(px 1233)x$(px 772)" ] || fail "client size: $size at $dpi dpi"

# The board as it opens. The caption "SCORE" may be under a drifting card for a moment: look again.
# Wine maps the window at once and brings its first picture a moment later.
shoot_until start board || fail "the board picture does not show"
# Scaled up, the board is drawn from the denser pictures, not from the laid-out ones scaled up.
if [ "$dpi" != 96 ]; then
  "$reader" denser "$work/start.bmp" || fail "at $dpi dpi the board is not drawn from the denser pictures"
fi
backs=$("$reader" backs "$work/start.bmp")
[ "$backs" -ge 8 ] || fail "only $backs card backs in sight"
for _ in 1 2 3 4 5; do
  if texts=$("$reader" texts "$work/start.bmp" "${faces[@]}" 2>"$work/texts.log"); then break; fi
  sleep 1
  shoot start
done
read -r score face <<<"$texts"
[ "$score" = 0 ] || fail "the score box shows $score, not 0 ($(cat "$work/texts.log"))"
echo "opened: $size at $dpi dpi, board, $backs card backs with a corner in sight, SCORE and 0 in $face"

# The tune: the call the game makes, and the file's own samples reaching the sound device.
wine_heard_tune "$game_dir/musicbox.wav"

# Playing as a player does: each card seen face up is remembered where it lies, followed as it
# drifts (a card moves at most 7 board units a tick; a look every half second or so keeps it
# within reach), and a pair is turned from memory as soon as both its cards are known.
#
# Looks: a screenshot and the board reader's look at it, one after another; the last few are kept
# in a ring (a whole game's at 200 % would fill gigabytes) and, with the looks the last two clicks
# were aimed from and the click log, copied out when the test fails.
looks=0 shot=
: >"$work/clicks.log"
fail_kept() {
  local kept
  kept=$(mktemp -d "${TMPDIR:-/tmp}/porukane-wine-play.XXXXXX")
  cp "$work"/look-*.bmp "$work"/click-*.bmp "$work/clicks.log" "$kept/" 2>/dev/null || true
  fail "$* (the last looks and the click log are in $kept)"
}
# take_look QUESTION...: a screenshot now, $shot, and the reader's answers in $seen: one line for
# each question (board_reader look), then "back x y" for every whole card back in sight.
take_look() {
  looks=$((looks + 1))
  shot=look-$((looks % 12))
  echo "look $looks ($shot.bmp) at $EPOCHREALTIME" >>"$work/clicks.log"
  shoot "$shot"
  "$reader" look "$work/$shot.bmp" "$@" >"$work/look.txt" || fail_kept "the board reader cannot read $shot.bmp"
  mapfile -t seen <"$work/look.txt"
}

# What a player remembers: the cards seen face up that turned face down again, each its motif
# (mem_m), its centre as last seen (mem_x, mem_y), whether that look showed it whole and so
# clickable (mem_whole), and how many looks in a row missed it (mem_missed: under other cards; it
# is looked for a little farther each time, as far as a card drifts in a second or two).
mem_m=() mem_x=() mem_y=() mem_whole=() mem_missed=()
# remember MOTIF X Y: a card that turned face down, its motif's centre last seen at (X, Y). The
# star is drawn at 100 x 100 px in the card's top-left corner: its card's centre lies beyond it.
remember() {
  local x y
  read -r x y < <(card_of "$@")
  mem_m+=("$1") mem_x+=("$x") mem_y+=("$y") mem_whole+=(0) mem_missed+=(0)
}
# drop_lost: a card out of sight for eight looks is lost track of: it may have come out anywhere,
# and another card found in its place would be taken for it.
drop_lost() {
  local i
  for ((i = ${#mem_m[@]} - 1; i >= 0; i--)); do
    [ "${mem_missed[i]}" -lt 8 ] || forget "$i"
  done
}
forget() {
  unset "mem_m[$1]" "mem_x[$1]" "mem_y[$1]" "mem_whole[$1]" "mem_missed[$1]"
  mem_m=("${mem_m[@]}") mem_x=("${mem_x[@]}") mem_y=("${mem_y[@]}")
  mem_whole=("${mem_whole[@]}") mem_missed=("${mem_missed[@]}")
}
# card_of MOTIF X Y: the centre of the card whose motif's picture is centred at (X, Y): the star
# is drawn at 100 x 100 px in its card's top-left corner.
card_of() {
  if [ "$1" = 4 ]; then echo "$(($2 + $(px 25))) $(($3 + $(px 25)))"; else echo "$2 $3"; fi
}
# look_around [open] [at X Y R]... PICK...: a look that follows the face-up picks named (first,
# second: their centres $first_x $first_y ... and motifs $first ...) and every remembered card;
# each "at" asks first which motif lies face up at (X, Y) within R px, the answers in $at_seen,
# "motif x y" each or "none". The whole card backs in sight: $back_x, $back_y; with "open",
# every card back in sight with a point of it on top (board_reader look): $open_x, $open_y (the
# card's centre), $open_px, $open_py (the point).
look_around() {
  local q=() pick i n=0 m cx cy state xvar yvar open='' ats=0
  if [ "${1:-}" = open ]; then
    open=1
    shift
  fi
  while [ "${1:-}" = at ]; do
    q+=(face "$2" "$3" "$4")
    ats=$((ats + 1))
    shift 4
  done
  for pick in "$@"; do
    xvar=${pick}_x yvar=${pick}_y
    read -r cx cy < <(card_of "${!pick}" "${!xvar}" "${!yvar}")
    q+=(face "$cx" "$cy" "$(px 90)")
  done
  for i in "${!mem_m[@]}"; do
    q+=(card "${mem_x[i]}" "${mem_y[i]}" "$(px $((50 + 20 * (mem_missed[i] < 3 ? mem_missed[i] : 3))))")
  done
  [ -z "$open" ] || q+=(open)
  take_look "${q[@]}"
  at_seen=()
  for ((i = 0; i < ats; i++)); do
    at_seen+=("${seen[n]#face }")
    n=$((n + 1))
  done
  for pick in "$@"; do
    read -r _ m cx cy <<<"${seen[n]}"
    n=$((n + 1))
    # The nearest face up must show the pick's own motif: the other pick may lie nearer.
    if [ "$m" = "${!pick}" ]; then
      printf -v "${pick}_x" %s "$cx"
      printf -v "${pick}_y" %s "$cy"
    fi
  done
  for i in "${!mem_m[@]}"; do
    read -r _ cx cy state <<<"${seen[n]}"
    n=$((n + 1))
    mem_x[i]=$cx mem_y[i]=$cy mem_whole[i]=0
    case $state in
      none) mem_missed[i]=$((mem_missed[i] + 1)) ;;
      whole) mem_whole[i]=1 mem_missed[i]=0 ;;
      *) mem_missed[i]=0 ;;
    esac
  done

  back_x=() back_y=() open_x=() open_y=() open_px=() open_py=()
  local line kind px py
  for line in "${seen[@]:n}"; do
    read -r kind cx cy px py <<<"$line"
    if [ "$kind" = back ]; then
      back_x+=("$cx") back_y+=("$cy")
    else
      open_x+=("$cx") open_y+=("$cy") open_px+=("$px") open_py+=("$py")
    fi
  done
}

# spot BX BY APART PICK...: where to click the whole card back centred at (BX, BY), in $x $y (and
# the card's centre in $aim_x $aim_y): its centre, or a point a little off it, that lies well outside the rectangle of each face-up pick
# named. A face-up card takes clicks all over its rectangle (150 px, the star's 100 px), its
# transparent parts too, so a card back seen through them is not clickable there; the margin
# holds what a pick may drift towards the point between the look and the click, and the point
# stays far enough inside the card clicked for its own drift. With APART, the card's centre also
# keeps APART px, across or down, from each pick's centre. Status 1 where there is no such point.
spot() {
  local bx=$1 by=$2 apart=$3 pick xvar yvar o off margin offs
  shift 3
  o=$(px 25) margin=$(px 60)
  offs=("0 0" "$o 0" "-$o 0" "0 $o" "0 -$o" "$o $o" "$o -$o" "-$o $o" "-$o -$o")
  # A card partly covered: only the point given is on top.
  [ -z "${spot_at:-}" ] || offs=("$((${spot_at% *} - bx)) $((${spot_at#* } - by))")
  for pick in "$@"; do
    xvar=${pick}_x yvar=${pick}_y
    [ $(((bx - ${!xvar}) ** 2 < apart ** 2 && (by - ${!yvar}) ** 2 < apart ** 2)) -eq 0 ] || return 1
  done
  for off in "${offs[@]}"; do
    local ox oy clear=1 half dx dy
    read -r ox oy <<<"$off"
    for pick in "$@"; do
      xvar=${pick}_x yvar=${pick}_y
      half=$(px 75)
      [ "${!pick}" != 4 ] || half=$(px 50)
      dx=$((bx + ox - ${!xvar})) dy=$((by + oy - ${!yvar}))
      [ $((dx < 0 ? -dx : dx)) -ge $((half + margin)) ] || [ $((dy < 0 ? -dy : dy)) -ge $((half + margin)) ] \
        || clear=
    done
    if [ -n "$clear" ]; then
      x=$((bx + ox)) y=$((by + oy)) aim_x=$bx aim_y=$by
      return 0
    fi
  done
  return 1
}
# apart_for TRY PICK...: the APART of spot for a click that turns a card while the picks named
# are face up. For a settling click (both picks named) the card clicked keeps out of the picks'
# whole rectangles, as picks that turn face down again would cover its motif; late in a game the
# few cards left may all lie near the picks, so after 20 looks only the click point keeps clear.
apart_for() {
  local try=$1
  shift
  if [ $# -eq 2 ] && [ "$try" -le 20 ]; then px 175; else echo 0; fi
}

# A card to click, from the last look, in $x $y; status 1 when there is none. Where a remembered
# card is meant (aim_at I), it must show whole with a spot to click; any other card (aim_unknown)
# is the card back with a spot to click that lies farthest from every remembered card: a whole
# one, or where none of those is new, one partly covered whose point on top is clear of the
# picks; a remembered one only after a dozen looks showed no other.
aim_at() {
  local i=$1 apart=$2
  shift 2
  [ "${mem_whole[i]}" = 1 ] && spot "${mem_x[i]}" "${mem_y[i]}" "$apart" "$@"
}
aim_unknown() {
  local try=$1 apart=$2 j i best=-1 far bx by open='' known
  shift 2
  # farthest X Y: how near (squared) the remembered card nearest (X, Y) lies.
  farthest() {
    far=100000000
    for i in "${!mem_m[@]}"; do
      local d=$((($1 - mem_x[i]) ** 2 + ($2 - mem_y[i]) ** 2))
      [ "$d" -ge "$far" ] || far=$d
    done
  }
  for j in "${!back_x[@]}"; do
    spot "${back_x[j]}" "${back_y[j]}" "$apart" "$@" || continue
    farthest "${back_x[j]}" "${back_y[j]}"
    [ "$far" -gt "$best" ] || continue
    best=$far bx=${back_x[j]} by=${back_y[j]} open=''
  done
  # A card partly covered, at a point of it on top, where no whole one is new.
  known=$(($(px 30) ** 2))
  if [ "$best" -lt "$known" ]; then
    for j in "${!open_x[@]}"; do
      spot_at="${open_px[j]} ${open_py[j]}" spot "${open_x[j]}" "${open_y[j]}" "$apart" "$@" || continue
      farthest "${open_x[j]}" "${open_y[j]}"
      [ "$far" -gt "$best" ] || continue
      best=$far bx=${open_x[j]} by=${open_y[j]} open="${open_px[j]} ${open_py[j]}"
    done
  fi
  [ "$best" -ge 0 ] || return 1
  # Only remembered cards to click: one of the cards not seen yet may come clear in a while.
  [ "$best" -ge "$known" ] || [ "$try" -gt 12 ] || return 1
  spot_at=$open spot "$bx" "$by" "$apart" "$@"
}
# remembered MOTIF: the index of a remembered card with MOTIF (the one a look showed whole first).
remembered() {
  local i found=
  for i in "${!mem_m[@]}"; do
    [ "${mem_m[i]}" = "$1" ] || continue
    [ -n "$found" ] || found=$i
    [ "${mem_whole[i]}" = 1 ] && { echo "$i"; return 0; }
  done
  [ -n "$found" ] && echo "$found"
}
# known_pairs: the remembered cards whose partner is remembered too, clickable ones first.
known_pairs() {
  local i j
  for i in "${!mem_m[@]}"; do
    for j in "${!mem_m[@]}"; do
      [ "$i" != "$j" ] && [ "${mem_m[i]}" = "${mem_m[j]}" ] && echo "${mem_whole[i]} $i" && break
    done
  done | sort -rn | cut -d' ' -f2
}

# click X Y: a left click on the client area at (X, Y), logged with the look it was aimed from.
clicks=0
click() {
  clicks=$((clicks + 1))
  echo "click $clicks at $1 $2 at $EPOCHREALTIME, aimed from $shot.bmp" >>"$work/clicks.log"
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  # The look each of the last two clicks was aimed from, kept beyond the ring.
  [ ! -e "$work/click-aimed.bmp" ] || mv -f "$work/click-aimed.bmp" "$work/click-aimed-before.bmp"
  cp "$work/$shot.bmp" "$work/click-aimed.bmp"
}
# turned NAME PICK...: the card just clicked at ($x, $y) shows face up in a look, its motif in
# $motif and its centre in $x $y: not one of the face-up picks named. The picks are followed
# from look to look within a few pixels, so that a pick that drifts on is still told from the
# card turned, and one that went (taken, or turned face down) is followed no more: the card
# turned may show its motif. A frame can show a click late on a busy machine: looks are taken
# for up to 20 s, a little farther from the click for the first few as the card drifts on. A
# card clicked that turns nothing fails the test.
turned() {
  local name=$1 try cx=$x cy=$y pick xvar yvar k c_x c_y
  shift
  local picks=("$@") was=() now=() followed=()
  for pick in "$@"; do
    xvar=${pick}_x yvar=${pick}_y
    was+=("${!xvar}" "${!yvar}") now+=("${!xvar}" "${!yvar}") followed+=(1)
  done
  for try in $(seq 40); do
    sleep 0.1
    local q=(at "$cx" "$cy" "$(px $((try < 9 ? 85 + 5 * try : 130)))")
    for k in "${!picks[@]}"; do
      [ "${followed[k]}" = 1 ] || continue
      read -r c_x c_y < <(card_of "${!picks[k]}" "${now[2 * k]}" "${now[2 * k + 1]}")
      q+=(at "$c_x" "$c_y" "$(px 50)")
    done
    look_around "${q[@]}"
    local j=1 m fx fy
    for k in "${!picks[@]}"; do
      [ "${followed[k]}" = 1 ] || continue
      read -r m fx fy <<<"${at_seen[j]}"
      j=$((j + 1))
      if [ "$m" = "${!picks[k]}" ]; then
        now[2 * k]=$fx now[2 * k + 1]=$fy
      else
        followed[k]=0
      fi
    done
    local at_motif at_x at_y
    read -r at_motif at_x at_y <<<"${at_seen[0]}"
    if [ "$at_motif" != none ]; then
      # Not a pick: neither where it lay at the click (a frame from before the click) nor where
      # it lies now.
      local other=''
      for k in "${!picks[@]}"; do
        [ $(((at_x - was[2 * k]) ** 2 + (at_y - was[2 * k + 1]) ** 2 < $(px 40) ** 2)) -eq 0 ] || other=1
        [ "${followed[k]}" = 0 ] \
          || [ $(((at_x - now[2 * k]) ** 2 + (at_y - now[2 * k + 1]) ** 2 < $(px 40) ** 2)) -eq 0 ] \
          || other=1
      done
      if [ -z "$other" ]; then
        for k in "${!picks[@]}"; do
          printf -v "${picks[k]}_x" %s "${now[2 * k]}"
          printf -v "${picks[k]}_y" %s "${now[2 * k + 1]}"
        done
        motif=$at_motif x=$at_x y=$at_y
        echo "turned $clicks: motif $motif at $x $y in $shot.bmp" >>"$work/clicks.log"
        return 0
      fi
    fi
    sleep 0.4
  done
  fail_kept "$name: the click at $cx $cy on a face-down card turned nothing (click $clicks)"
}
# pick NAME TARGET PICK...: clicks a face-down card, clear of the face-up picks named, and reads
# its motif (turned). TARGET: a remembered card's index, tried for a while as it may lie under
# others or near the picks, or "-" for a card not seen yet. The card's entry in memory, if it
# had one, is forgotten: it is face up now.
pick() {
  local name=$1 target=$2 try apart i
  shift 2
  for try in $(seq 80); do
    # After a few looks with no whole card back to click, partly covered ones too.
    if [ "$try" -gt 4 ]; then look_around open "$@"; else look_around "$@"; fi
    apart=$(apart_for "$try" "$@")
    # A remembered card is waited for a few looks, then any other will do.
    if [ "$target" != - ] && [ "$try" -le 8 ]; then
      if ! aim_at "$target" "$apart" "$@"; then
        sleep 0.2
        continue
      fi
    else
      target=-
      if ! aim_unknown "$try" "$apart" "$@"; then
        sleep 0.3
        continue
      fi
    fi
    click "$x" "$y"
    # The card clicked is no longer face down where it was remembered: the card aimed at, or the
    # remembered card that lay just where the card clicked lay (cards close by are other cards:
    # late in a game they huddle together).
    if [ "$target" = - ]; then
      local best=-1 bestd=$(($(px 20) ** 2)) d
      for i in "${!mem_m[@]}"; do
        d=$(((mem_x[i] - aim_x) ** 2 + (mem_y[i] - aim_y) ** 2))
        if [ "$d" -lt "$bestd" ]; then best=$i bestd=$d; fi
      done
      target=$best
    fi
    [ "$target" -lt 0 ] || forget "$target"
    turned "$name" "$@"
    return 0
  done
  fail_kept "$name: no face-down card to click for 80 looks"
}

# read_score: the score the last look shows, in $score. While a card covers the score box or the
# caption, new looks are taken until they show (up to 20 s).
read_score() {
  local try
  for try in $(seq 40); do
    if "$reader" texts "$work/$shot.bmp" "$face" >"$work/score.txt" 2>"$work/texts.log"; then
      read -r score _ <"$work/score.txt"
      return 0
    fi
    sleep 0.5
    look_around
  done
  fail_kept "$1: the score box stays unreadable ($(cat "$work/texts.log"))"
}

expected=0 pairs=0 misses=0 settle=0
target=-
pick first -
first=$motif first_x=$x first_y=$y
while [ "$pairs" -lt 10 ]; do
  settle=$((settle + 1))
  [ "$settle" -le 30 ] || fail "the board is not clear after 30 settling clicks ($pairs pairs, $misses misses)"
  # The second pick: the first's partner where it is remembered.
  drop_lost
  target=$(remembered "$first") || target=-
  pick "second-$settle" "$target" first
  second=$motif second_x=$x second_y=$y
  if [ "$pairs" -eq 9 ]; then
    # The last two cards, both face up: the settling click can only fall on one of them.
    [ "$first" = "$second" ] || fail "the last two cards show motifs $first and $second"
    # Either is clicked where a look shows it now, wherever it drifted.
    look_around at "$first_x" "$first_y" 100000
    read -r m x y <<<"${at_seen[0]}"
    [ "$m" != none ] || fail_kept "settle-$settle: neither of the last two cards shows face up"
    click "$x" "$y"
    for _ in $(seq 40); do
      sleep 0.25
      look_around
      read_score "settle-$settle"
      [ "$score" = "$expected" ] || break
    done
    [ "$score" != "$expected" ] || fail_kept "settle-$settle: the click on the last pair at $x $y took nothing"
  else
    # The settling click turns the next first pick: a card of a remembered pair where there is one.
    target=-
    drop_lost
    for i in $(known_pairs); do target=$i && break; done
    pick "settle-$settle" "$target" first second
    read_score "settle-$settle"
  fi
  if [ "$first" = "$second" ]; then
    expected=$((expected + 10)) pairs=$((pairs + 1))
  else
    expected=$((expected - 5)) misses=$((misses + 1))
    remember "$first" "$first_x" "$first_y"
    remember "$second" "$second_x" "$second_y"
  fi
  [ "$score" = "$expected" ] || fail_kept "settle $settle: motifs $first and $second, score $score, not $expected"
  echo "settle $settle: motifs $first and $second, score $score; ${#mem_m[@]} cards remembered"
  first=$motif first_x=$x first_y=$y
done
echo "played: $settle settling clicks, $pairs pairs, $misses misses, score $expected as shown;" \
  "$clicks clicks, every one on a face-down card turning it"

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
