#!/usr/bin/env bash
# The Windows game without its tune under Wine: with musicbox.wav gone, and with a musicbox.wav
# that is no WAV file, the game plays on in silence: nothing is played (not even the system's
# default sound, which PlaySoundA plays for a file it cannot use), no message box shows, a click
# still turns a card, and the close button ends the game with status 0.
# Usage: wine_silent_test.sh ZIP CARD-FINDER CARD-BACK WM-CLOSE   (inside xvfb-run)
set -euo pipefail
zip=$1 finder=$2 cardback=$3 WM_CLOSE=$4
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/wine_lib.sh"

wine_prepare "$zip"
for tune in missing not-a-wav; do
  rm -f "$game_dir/musicbox.wav" "$work/audio.raw"
  [ "$tune" = not-a-wav ] && printf 'ID3\4\0\0\0\0\0\0 not a WAV at all\n' >"$game_dir/musicbox.wav"
  wine_start_game
  wine_wait_window
  sleep 2

  shoot before
  read -r x y < <("$finder" find "$work/before.bmp" "$cardback") || fail "$tune: no face-down card"
  xdotool mousemove --window "$wid" "$x" "$y" click 1
  sleep 0.4
  shoot after
  "$finder" gone "$work/after.bmp" "$cardback" "$x" "$y" 40 || fail "$tune: the card at $x $y did not turn"

  ! grep -q 'proc_PlaySound' "$work/winmm.log" || fail "$tune: something was played: $(grep -m3 PlaySound "$work/winmm.log")"
  [ ! -s "$work/audio.raw" ] || ! audible "$work/audio.raw" || fail "$tune: sound was heard"
  [ -z "$(other_windows)" ] || fail "$tune: another window showed: $(other_windows | xargs -r -n1 xdotool getwindowname)"
  close_window || fail "$tune: exit status $? after the close button"
  echo "$tune musicbox.wav: silent, no message, a card turned, closed with status 0"
done
