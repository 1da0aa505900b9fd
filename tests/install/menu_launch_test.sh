#!/usr/bin/env bash
# The game started from the installed tree the way the desktop menu starts it: the entry's Exec,
# in the entry's Path. The window's class is the one the entry names. The music plays because
# Path is the folder the tune is installed in; started from any other folder, the game is silent.
# Usage: menu_launch_test.sh BUILD-DIR APP-ID WM-CLOSE   (inside xvfb-run)
set -euo pipefail
build=$1 id=$2 WM_CLOSE=$3
. "$(dirname "$0")/lib.sh"
# shellcheck disable=SC2119 # no tune: an empty folder
enter_workdir

DESTDIR=$work/dest cmake --install "$build" --prefix /usr >/dev/null || fail "install"
entry=$work/dest/usr/share/applications/$id.desktop
exec_line=$(desktop_key "$entry" Exec)
path=$(desktop_key "$entry" Path)
wm_class=$(desktop_key "$entry" StartupWMClass)
read -r -a command <<<"${exec_line//%[a-zA-Z]/}"
[ ${#command[@]} -eq 1 ] || fail "Exec has arguments: $exec_line"
game=$work/dest${command[0]}

# play_from FOLDER CAPTURE: starts the game in FOLDER, lets it play 1.5 s, closes the window.
play_from() {
  cd "$1"
  start_game "$game" "$work/stderr" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$2"
  cd "$work"
  wait_window
  # Docks match the window to the menu entry (and its icon) by the window's class.
  [ "$(xprop -id "$wid" WM_CLASS)" = "WM_CLASS(STRING) = \"porukane\", \"$wm_class\"" ] \
    || fail "window class $(xprop -id "$wid" WM_CLASS), the entry says $wm_class"
  sleep 1.5
  close_window || fail "exit status $? after the close button"
  [ "$(own_lines "$work/stderr")" -eq 0 ] || fail "the game printed: $(cat "$work/stderr")"
}

play_from "$work/dest$path" "$work/menu.raw"
[ -s "$work/menu.raw" ] || fail "nothing was played when started from the menu entry"
audible "$work/menu.raw" || fail "the music was silent when started from the menu entry"

mkdir "$work/elsewhere"
play_from "$work/elsewhere" "$work/elsewhere.raw"
# No tune, so the audio device is never opened: no capture at all, or only silence.
[ ! -e "$work/elsewhere.raw" ] || ! audible "$work/elsewhere.raw" || fail "music played with no musicbox.wav in the working folder"
echo "started as the menu does ($exec_line in $path): music heard; elsewhere: silent"
