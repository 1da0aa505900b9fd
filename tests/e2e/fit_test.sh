#!/usr/bin/env bash
# The game on a 1366 x 768 screen whose panel leaves 1366 x 728 (_NET_WORKAREA on the root
# window): the window opens smaller than the laid-out 1233 x 772, with its aspect, inside the
# work area with room for a frame; the board is drawn at that size, and a click on a card turns
# it. KEEP_SHOTS=DIR keeps the screenshots there.
# Usage: fit_test.sh GAME CARD-FINDER WM-CLOSE CARD-BACK MUSICBOX-WAV   (inside a 1366x768 xvfb-run)
set -euo pipefail
game=$1 finder=$2 WM_CLOSE=$3 cardback=$4 tune=$5
. "$(dirname "$0")/lib.sh"

screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
[ "$screen" = "1366x768" ] || fail "the screen is $screen, not 1366x768"
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,1366,728

enter_workdir "$tune"
start_game "$game" "$work/stderr" SDL_AUDIODRIVER=dummy
wait_window
# The window's place settles as it maps: read it once it stays put.
read -r x y w h < <(xwininfo -id "$wid" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
  /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
echo "client at $x,$y, $w x $h"
{ [ "$w" -lt 1233 ] && [ "$h" -lt 772 ]; } || fail "the client is $w x $h: not fitted"
# The aspect is 1233 : 772 to within a pixel of height.
[ $(( (h * 1233 - w * 772) ** 2 < 1233 ** 2 )) -eq 1 ] || fail "aspect of $w x $h"
# Inside the work area, with the frame a window manager would add (a 40 px title bar and 8 px
# borders at most) inside it too.
{ [ "$x" -ge 8 ] && [ "$y" -ge 40 ] && [ $((x + w + 8)) -le 1366 ] && [ $((y + h + 8)) -le 728 ]; } \
  || fail "the client at $x,$y, $w x $h leaves no room for its frame in 1366 x 728"
# Centred across.
[ $(( (x - (1366 - w - x)) ** 2 <= 4 )) -eq 1 ] || fail "not centred across: $x, $((1366 - w - x))"

# The card backs at the board's scale (the game scales its pictures to the client's width).
back=$(awk -v w="$w" 'BEGIN {printf "%d", 150 * w / 1233 + 0.5}')
sleep 0.5
/usr/bin/import -window "$wid" "$work/before.png"
read -r cx cy < <(CARD_BACK_PX=$back "$finder" find "$work/before.png" "$cardback") \
  || fail "no face-down card of $back px on the screen"
xdotool mousemove --window "$wid" "$cx" "$cy" click 1
sleep 0.3
/usr/bin/import -window "$wid" "$work/after.png"
CARD_BACK_PX=$back "$finder" gone "$work/after.png" "$cardback" "$cx" "$cy" 40 \
  || fail "the card at $cx $cy did not turn"
CARD_BACK_PX=$back "$finder" find "$work/after.png" "$cardback" >/dev/null \
  || fail "no face-down card left after one click"
if [ -n "${KEEP_SHOTS:-}" ]; then
  mkdir -p "$KEEP_SHOTS"
  cp "$work/before.png" "$KEEP_SHOTS/linux-1366x768-before.png"
  cp "$work/after.png" "$KEEP_SHOTS/linux-1366x768-after.png"
  /usr/bin/import -window root "$KEEP_SHOTS/linux-1366x768-screen.png"
fi

close_window || fail "exit status $? after the close button"
[ "$(own_lines "$work/stderr")" -eq 0 ] || fail "the game printed: $(cat "$work/stderr")"
echo "fitted: $w x $h at $x,$y in the 1366 x 728 work area, card of $back px at $cx $cy turned"
