#!/usr/bin/env bash
# The Windows game on a screen of W x H pixels at DPI dots per inch, under Wine: a virtual
# desktop of that size (explorer's desktop, set in the registry) with LogPixels at DPI. The whole
# window, title bar included, lies inside the desktop; its client keeps the 1233 : 772 aspect to
# within a pixel: fitted below the laid-out size where that does not fit (1366 x 768 at 96 dpi),
# larger than it where the display is scaled (144 dpi is 150 %); the game is aware of the
# monitor's DPI (its manifest), the board and the texts are drawn at the scaled size, and a click
# on a card turns it. KEEP_SHOTS=DIR keeps the desktop's screenshots there.
# Usage: wine_fit_test.sh W H DPI ZIP WINDOW-RECT-EXE BOARD-READER CARD-FINDER CARD-BACK FACE...
#        (inside an xvfb-run whose screen holds W x H)
set -euo pipefail
W=$1 H=$2 dpi=$3 zip=$4 rect_exe=$5 reader=$6 finder=$7 cardback=$8
shift 8
faces=("$@")
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/wine_lib.sh"

wine_prepare "$zip"
# Every program of this prefix runs in the virtual desktop "fit", at the display's scale.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d fit /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v fit /d "${W}x$H" /f >/dev/null 2>&1
wineserver -w
wine_start_game

# What Windows says of the window, in the desktop's pixels.
wine "$rect_exe" 2>"$work/rect.log" | tr -d '\r' >"$work/rect.txt"
[ -s "$work/rect.txt" ] || fail "window_rect: $(cat "$work/rect.log")"
cat "$work/rect.txt"
read_rect() { awk -v k="$1" '$1 == k {$1 = ""; print}' "$work/rect.txt"; }
read -r dw dh <<<"$(read_rect desktop)"
read -r wl wt wr wb <<<"$(read_rect window)"
read -r cl ct cr cb <<<"$(read_rect client)"
read -r windowDpi <<<"$(read_rect dpi)"
read -r awareness <<<"$(read_rect awareness)"
[ "$dw x $dh" = "$W x $H" ] || fail "the desktop is $dw x $dh"
[ "$windowDpi" = "$dpi" ] || fail "the window's DPI is $windowDpi, not $dpi"
[ "$awareness" = 2 ] || fail "the game is not aware of each monitor's DPI (awareness $awareness)"
{ [ "$wl" -ge 0 ] && [ "$wt" -ge 0 ] && [ "$wr" -le "$W" ] && [ "$wb" -le "$H" ]; } \
  || fail "the window $wl,$wt - $wr,$wb is not inside the $W x $H desktop"
cw=$((cr - cl)) ch=$((cb - ct))
[ $(( (ch * 1233 - cw * 772) ** 2 < 1233 ** 2 )) -eq 1 ] || fail "client aspect of $cw x $ch"
# Centred across, within a pixel.
[ $(( (wl - (W - wr)) ** 2 <= 1 )) -eq 1 ] || fail "not centred: $wl px left, $((W - wr)) px right"
# The client at the laid-out size times the display's scale, or the largest that fits.
want=$((1233 * dpi / 96))
[ "$cw" -le "$want" ] || fail "the client is $cw px wide, more than $want"
if [ "$cw" -lt "$want" ]; then
  # Fitted: no room to spare at the top and bottom, nor at the sides.
  [ $((wt + H - wb)) -le 2 ] || [ $((wl + W - wr)) -le 2 ] \
    || fail "fitted to $cw x $ch with room to spare: $wl,$wt - $wr,$wb"
fi
echo "window $wl,$wt - $wr,$wb in $W x $H at $dpi dpi: client $cw x $ch"

# The board as it shows, cut out of the desktop's screenshot.
desk=$(timeout 10 xdotool search --onlyvisible --name '^fit - Wine desktop$' | head -n 1)
[ -n "$desk" ] || fail "no window of the virtual desktop"
shoot_client() {
  /usr/bin/import -window "$desk" "$work/$1-desktop.png"
  /usr/bin/convert "$work/$1-desktop.png" -crop "${cw}x$ch+$cl+$ct" +repage "$work/$1.png"
}
for _ in $(seq 20); do
  shoot_client start
  "$reader" board "$work/start.png" >/dev/null && break
  sleep 0.25
done
"$reader" board "$work/start.png" || fail "the board picture does not show at $cw x $ch"
# The texts in the face at the scaled size: read as the game's painter draws them at this scale.
for _ in 1 2 3 4 5; do
  if texts=$("$reader" texts "$work/start.png" "${faces[@]}" 2>"$work/texts.log"); then break; fi
  sleep 1
  shoot_client start
done
read -r score face <<<"$texts"
[ "$score" = 0 ] || fail "the texts do not read SCORE 0 at this scale: $(cat "$work/texts.log")"
echo "SCORE and 0 drawn in $face at the scaled size"

# A click on a card back, at the board's scale, turns it to a motif. The cards drift: the card is
# looked for in a fresh screenshot, and its motif within a card's width of where it was.
back=$(awk -v w="$cw" -v h="$ch" 'BEGIN {s = w / 1233; if (h / 772 < s) s = h / 772; printf "%d", 150 * s + 0.5}')
shoot_client before
read -r x y < <(CARD_BACK_PX=$back "$finder" find "$work/before.png" "$cardback") \
  || fail "no face-down card of $back px on the board"
xdotool mousemove --window "$desk" $((cl + x)) $((ct + y)) click 1
sleep 0.3
shoot_client after
read -r motif mx my < <("$reader" motif "$work/after.png" "$x" "$y" "$back") \
  || fail "the card at $x $y did not turn"
if [ -n "${KEEP_SHOTS:-}" ]; then
  mkdir -p "$KEEP_SHOTS"
  cp "$work/after-desktop.png" "$KEEP_SHOTS/wine-${W}x$H-${dpi}dpi.png"
fi
echo "the card at $x $y turned to motif $motif ($mx $my)"

# The close button's message ends the game with status 0.
wine "$rect_exe" close 2>>"$work/rect.log" || fail "could not ask the window to close"
exit_status "its window was closed" || fail "exit status $? after its window was closed"
