#!/usr/bin/env bash
# A 2 GiB sparse musicbox.wav (a valid header, then a hole) is streamed: the game starts and its
# peak resident memory stays as with the small tune, measured on the real binary in this run.
# Usage: sparse_wav_test.sh GAME WM-CLOSE MUSICBOX-WAV   (inside xvfb-run)
set -euo pipefail
game=$1 WM_CLOSE=$2 tune=$3
. "$(dirname "$0")/../e2e/lib.sh"
enter_workdir "$tune"

# 44.1 kHz 16-bit stereo, claiming the whole 2 GiB as samples (about three hours and a half).
huge() {
  local data=$((2 * 1024 * 1024 * 1024 - 44))
  # shellcheck disable=SC2059 # the format is the four bytes' escapes, made here
  le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
  { printf 'RIFF'; le32 $((data + 36)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x02\x00'; le32 44100; le32 176400; printf '\x04\x00\x10\x00'
    printf 'data'; le32 "$data"; } >"$1"
  truncate -s 2G "$1"
}

peak() {  # peak RSS in KiB after 3 s of play
  start_game "$game" "$work/stderr" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
  wait_window
  sleep 3
  kill -0 "$pid" 2>/dev/null || fail "the game ended"
  local kib; kib=$(peak_rss_kib)
  close_window || fail "exit status $?"
  [ "$(own_lines "$work/stderr")" -eq 0 ] || fail "the game printed: $(cat "$work/stderr")"
  echo "$kib"
}

small=$(peak)
audible audio.raw || fail "the small tune was not heard"
rm -f musicbox.wav audio.raw
huge musicbox.wav
[ "$(stat -c %s musicbox.wav)" -eq $((2 * 1024 * 1024 * 1024)) ] || fail "the sparse file is not 2 GiB"
big=$(peak)
[ -s audio.raw ] || fail "the 2 GiB file did not play"
echo "peak RSS: $small KiB with the tune, $big KiB with the 2 GiB file"
# Loading it would take 2 GiB; streaming costs a few buffers. Generous: 1.5 times plus 32 MiB.
[ "$big" -le $((small * 3 / 2 + 32768)) ] || fail "the 2 GiB file took $big KiB against $small KiB"
