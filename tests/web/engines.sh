#!/usr/bin/env bash
# Runs the site's core checks in one more browser engine:
#   engines.sh firefox|webkit SITE ASSETS [SCREENSHOT.png]
# Firefox ESR runs headless; it plays sound only through a sound server, so it gets a PulseAudio
# server of its own whose one sink is a null sink. WebKitGTK's MiniBrowser runs on an Xvfb
# display of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine=$1
# shellcheck source=lib.sh
. "$here/lib.sh"
need_site "$2" index.html
# puppeteer-core drives Firefox; WebKit is spoken to over plain WebDriver.
[ "$engine" = firefox ] && install_driver

work=$(mktemp -d)
sound=
cleanup() {
  [ -n "$sound" ] && kill "$sound" 2>/dev/null && wait "$sound" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

case $engine in
  firefox)
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes -F /dev/null \
      --load="module-null-sink sink_name=quiet" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$work/run/sound" \
      >"$work/pulseaudio.log" 2>&1 &
    sound=$!
    for _ in $(seq 100); do [ -S "$work/run/sound" ] && break; sleep 0.1; done
    [ -S "$work/run/sound" ] || { echo "no sound server: $(cat "$work/pulseaudio.log")" >&2; exit 1; }
    PULSE_SERVER=unix:$work/run/sound node "$here/engines_test.mjs" "$@"
    ;;
  webkit)
    xvfb-run -a -s '-screen 0 1600x1000x24' node "$here/engines_test.mjs" "$@"
    ;;
  *)
    echo "usage: engines.sh firefox|webkit SITE ASSETS [SCREENSHOT.png]" >&2
    exit 2
    ;;
esac
