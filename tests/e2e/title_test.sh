#!/usr/bin/env bash
# The window's title in both of X's title properties, in the C locale and in a UTF-8 one: the new
# _NET_WM_NAME and the old WM_NAME (what older and minimal window managers, task switchers and
# xdotool search --name read) both say ぽるかね in UTF-8, in a type that says so.
# Usage: title_test.sh GAME CARD-FINDER WM-CLOSE CARD-BACK MUSICBOX-WAV   (inside xvfb-run)
set -euo pipefail
game=$1 WM_CLOSE=$3 tune=$5
. "$(dirname "$0")/lib.sh"

enter_workdir "$tune"
title=ぽるかね

# The game's locale: none at all (C), then C.UTF-8. xprop reads in UTF-8, so that it prints the
# text itself rather than its bytes.
for locale in C C.UTF-8; do
  if [ "$locale" = C ]; then
    start_game "$game" "$work/stderr" -u LANG -u LC_ALL -u LC_CTYPE SDL_AUDIODRIVER=dummy
  else
    start_game "$game" "$work/stderr" -u LC_ALL -u LC_CTYPE LANG="$locale" SDL_AUDIODRIVER=dummy
  fi
  wait_window
  for property in WM_NAME _NET_WM_NAME; do
    seen=$(LC_ALL=C.UTF-8 xprop -id "$wid" "$property")
    [ "$seen" = "$property(UTF8_STRING) = \"$title\"" ] || fail "$locale: $seen"
    echo "$locale: $seen"
  done
  found=$(xdotool search --name "^$title\$" || true)
  grep -qx "$wid" <<<"$found" || fail "$locale: xdotool search --name $title found '${found//$'\n'/ }', not $wid"
  echo "$locale: xdotool search --name $title finds the window"
  close_window || fail "$locale: exit status $?"
done
