#!/usr/bin/env bash
# Without a working audio driver the game plays silently and shows its window no later than with
# SDL's dummy driver (the reference, measured in this run; generous margin), with no word of its own.
# Usage: no_sound_card_test.sh GAME WM-CLOSE MUSICBOX-WAV   (inside xvfb-run)
set -euo pipefail
game=$1 WM_CLOSE=$2 tune=$3
. "$(dirname "$0")/../e2e/lib.sh"
enter_workdir "$tune"

now_ms() { date +%s%3N; }
# Milliseconds from launch to a visible window; the game must still be running a second later.
start_ms() {
  local t0; t0=$(now_ms)
  start_game "$game" "$work/stderr" "$@"
  wait_window
  local t=$(( $(now_ms) - t0 ))
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$*: the game ended"
  close_window || fail "$*: exit status $?"
  [ "$(own_lines "$work/stderr")" -eq 0 ] || fail "$*: the game printed: $(cat "$work/stderr")"
  echo "$t"
}

reference=$(start_ms SDL_AUDIODRIVER=dummy)
echo "dummy driver: window after $reference ms"
# "alsa" with no card here (and none on CI), a driver SDL doesn't have, and SDL's own choice.
for driver in SDL_AUDIODRIVER=alsa SDL_AUDIODRIVER=no-such-driver -u\ SDL_AUDIODRIVER; do
  # shellcheck disable=SC2086
  t=$(start_ms $driver)
  echo "$driver: window after $t ms"
  [ "$t" -le $((reference * 3 + 2000)) ] || fail "$driver: window after $t ms, against $reference ms"
done
