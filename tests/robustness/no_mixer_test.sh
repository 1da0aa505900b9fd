#!/usr/bin/env bash
# The mixer is loaded by name once the board shows. Where the library found by that name is no
# mixer (a stand-in without its calls, or a file that is no library at all), the game plays on in
# silence, with no word of its own; the same tune with the system's mixer is heard.
# Usage: no_mixer_test.sh GAME WM-CLOSE MUSICBOX-WAV STAND-IN-MIXER   (inside xvfb-run)
set -euo pipefail
game=$1 WM_CLOSE=$2 tune=$3 stand_in=$4
. "$(dirname "$0")/../e2e/lib.sh"
enter_workdir "$tune"
mkdir callless not-elf
cp "$stand_in" callless/libSDL2_mixer-2.0.so.0
echo "not a library" >not-elf/libSDL2_mixer-2.0.so.0

play() {  # $1 capture file, then VAR=VALUE...; 2 s of play after the window shows
  local capture=$1
  shift
  start_game "$game" "$work/stderr" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" "$@"
  wait_window
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "$*: the game ended"
  close_window || fail "$*: exit status $?"
  [ "$(own_lines "$work/stderr")" -eq 0 ] || fail "$*: the game printed: $(cat "$work/stderr")"
}

play "$work/heard.raw"
audible "$work/heard.raw" || fail "the tune was not heard with the system's mixer"
for folder in callless not-elf; do
  play "$work/$folder.raw" LD_LIBRARY_PATH="$work/$folder"
  ! [ -s "$work/$folder.raw" ] || fail "$folder: an audio device was opened"
  echo "$folder: silent, window shown and closed"
done
