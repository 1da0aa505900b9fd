# shellcheck shell=bash
# Helpers for playing the Windows game under Wine on Xvfb, sourced by the Wine tests after
# tests/e2e/lib.sh. Each test gets a fresh Wine prefix and HOME in its own working folder, with
# the package unzipped there as a player would.

# wine_prepare ZIP: a working folder ($work) with the zip's folder unpacked ($game_dir), a new
# WINEPREFIX and HOME, and ALSA sending whatever Wine plays to $work/audio.raw. On exit the game
# and Wine are ended and the folder removed.
wine_prepare() {
  wine_new_prefix
  (cd "$work" && unzip -q "$1") || fail "cannot unzip $1"
  game_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'porukane-*')
  [ -n "$game_dir" ] || fail "the zip holds no porukane-* folder"
}

# wine_new_prefix: wine_prepare without the zip. Where PORUKANE_WINE_PREFIX names a prefix that
# wine_prefix.sh made for this user, a copy of it is taken (a fraction of a second); otherwise
# wineboot makes one (about 8 s).
wine_new_prefix() {
  work=$(mktemp -d)
  # PORUKANE_KEEP_WORK=1 keeps the folder (screenshots, logs) for a look after a failure.
  trap 'stop_game; WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; [ -n "${PORUKANE_KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
  wine_env "$work"
  cat >"$HOME/.asoundrc" <<ASOUNDRC
pcm.!default { type file slave.pcm "null" file "$work/audio.raw" format "raw" }
pcm.null { type null }
ASOUNDRC
  local made=${PORUKANE_WINE_PREFIX:-}
  if [ -n "$made" ] && [ -d "$made/prefix/drive_c/users/${USER:-$(id -un)}" ]; then
    cp -a "$made/prefix" "$WINEPREFIX"
    # The user's folders (Desktop, Documents...) lead to the HOME they were made in: to this one.
    find "$WINEPREFIX/drive_c/users" -type l -lname "$made/home*" -exec ln -sfn "$HOME" {} \;
  else
    wine_boot
  fi
}

# wine_env DIR: Wine's environment for a prefix DIR/prefix and a HOME DIR/home, made empty.
wine_env() {
  export HOME=$1/home WINEPREFIX=$1/prefix WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko: the game needs neither, and nothing may be fetched.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
  mkdir -p "$HOME"
}

# wine_boot: a new prefix in WINEPREFIX, Wine ended once it is written.
wine_boot() {
  wineboot -i >"$HOME/../wineboot.log" 2>&1 || fail "wineboot: $(tail -3 "$HOME/../wineboot.log")"
  wineserver -w
}

# wine_start_game: starts ぽるかね.exe in the game's folder, as Explorer does, with winmm's calls
# logged to $work/winmm.log. Sets $pid.
wine_start_game() {
  (cd "$game_dir" && exec env WINEDEBUG=+winmm wine ./ぽるかね.exe >"$work/stdout" 2>"$work/winmm.log") &
  pid=$!
  # shellcheck disable=SC2034 # read by e2e/lib.sh's fail, which shows its last lines
  game_err=$work/winmm.log
}

# wine_wait_window: the game's window, found by its caption. Sets $wid.
wine_wait_window() {
  wid=
  for _ in $(seq 600); do
    wid=$(timeout 2 xdotool search --onlyvisible --name '^ぽるかね$' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed: $(tail -5 "$work/winmm.log")"
    sleep 0.1
  done
  fail "no window named ぽるかね"
}

# other_windows: visible windows besides the game's (a message box would be one).
other_windows() {
  timeout 5 xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$wid" || true
}

# shoot NAME: a screenshot of the client area, $work/NAME.png.
shoot() { /usr/bin/import -window "$wid" "$work/$1.bmp"; }

# shoot_until NAME CHECK: screenshots NAME.png until board_reader's CHECK (board, banner) holds
# in it, for up to 5 s; then says what it read.
shoot_until() {
  for _ in $(seq 20); do
    shoot "$1"
    # shellcheck disable=SC2154 # reader: the board reader the sourcing test was given
    "$reader" "$2" "$work/$1.bmp" >/dev/null && break
    sleep 0.25
  done
  "$reader" "$2" "$work/$1.bmp"
}

# wine_heard_tune WAV: the tune reached the device: PlaySoundA was given the file's bytes to loop
# (SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP), and the capture holds 16 KiB of WAV's own
# samples in a row, from its first sound on. (Looked for, not compared at the capture's first
# byte: on a loaded machine the device can start or stall on silence before the tune's samples.)
wine_heard_tune() {
  for _ in $(seq 100); do [ "$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)" -ge 65536 ] && break; sleep 0.1; done
  grep -q 'MULTIMEDIA_PlaySound pszSound=.*fdwSound=0000000F' "$work/winmm.log" || fail "no PlaySoundA(..., 15)"
  audible "$work/audio.raw" || fail "the tune was not heard"
  local data found
  data=$(($(grep -obUa 'data' "$1" | awk -F: 'NR == 1 {print $1}') + 8))
  found=$(/usr/bin/python3 - "$work/audio.raw" "$1" "$data" <<'PY'
import sys
heard = open(sys.argv[1], "rb").read()
samples = open(sys.argv[2], "rb").read()[int(sys.argv[3]):]
first = len(samples) - len(samples.lstrip(b"\0")) & ~3  # the first sound, on a whole frame
needle = samples[first:first + 16384]
print(heard.find(needle) if len(needle) == 16384 else -2)
PY
)
  [ "$found" -ge 0 ] \
    || fail "the sound heard is not musicbox.wav's ($(stat -c %s "$work/audio.raw") bytes captured, found $found)"
  echo "heard: musicbox.wav's samples from byte $found of the capture"
}
