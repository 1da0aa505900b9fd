# shellcheck shell=bash
# Helpers for driving the real game under Xvfb, sourced by the tests here and in tests/robustness.
fail() { echo "FAIL: $*" >&2; exit 1; }

# enter_workdir [TUNE]: a fresh working folder, holding TUNE as musicbox.wav if given; on exit the
# game is ended and the folder removed. Sets $work.
enter_workdir() {
  work=$(mktemp -d)
  trap 'stop_game; rm -rf "$work"' EXIT
  cd "$work" || exit 1
  if [ $# -gt 0 ]; then cp "$1" musicbox.wav; fi
}

# start_game GAME ERRFILE [VAR=VALUE...]: starts the game in the current folder; sets $pid.
start_game() {
  local game=$1 err=$2
  shift 2
  env "$@" "$game" 2>"$err" &
  pid=$!
  game_err=$err
}

# wait_window: the game's visible window, by PID (another window may have the game's title).
# Sets $wid; fails after about a minute (a hang guard: sanitizer builds start slowly).
wait_window() {
  wid=
  for _ in $(seq 1200); do
    wid=$(timeout 2 xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"
    sleep 0.05
  done
  fail "no visible window for pid $pid"
}

# peak_rss_kib: the game's high-water resident memory so far.
peak_rss_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"; }

# close_window: WM_DELETE_WINDOW, as the close button does; then the exit status within 10 s.
# An exit status other than 0 comes with what the game printed and whether the X server still runs.
close_window() {
  "$WM_CLOSE" "$wid" || fail "could not ask the window to close"
  exit_status "its window was closed"
}

# destroy_window: another X client destroys the window (XDestroyWindow), without asking; then the
# exit status within 10 s, as close_window.
destroy_window() {
  xdotool windowclose "$wid" || fail "could not destroy the window"
  exit_status "its window was destroyed"
}

# exit_status WHAT: the game's exit status, once it has ended within 10 s of WHAT.
exit_status() {
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the game still runs 10 s after $1"
  local status=0
  wait "$pid" || status=$?
  pid=
  if [ "$status" -ne 0 ]; then
    echo "the game ended with status $status; the end of what it printed:" >&2
    tail -n 20 "${game_err:-/dev/null}" | sed 's/^/  | /' >&2
    xdpyinfo >/dev/null 2>&1 || echo "the X server no longer answers" >&2
  fi
  return "$status"
}

# stop_game: for the exit trap; ends the game if a test left it running.
stop_game() { [ -n "${pid:-}" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }; true; }

# own_lines ERRFILE: the lines the game itself printed (its messages start with its name).
own_lines() { grep -c '^porukane:' "$1" || true; }

# audible FILE: the capture holds a sample that is not zero.
audible() { [ -n "$(tr -d '\000' <"$1" | head -c 1)" ]; }
