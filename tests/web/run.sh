#!/usr/bin/env bash
# Runs one of the chromium tests against a built site:
#   run.sh site SITE ASSETS [SCREENSHOT.png]     the page played (site_test.mjs)
#   run.sh pwa SITE ROOT                         installed and offline, and its music (pwa_test.mjs)
#   run.sh parity SITE DESKTOP_FRAME OUT_DIR
#                                                the page's boards beside the desktop painter's
#                                                (parity_test.mjs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
test=$1
shift
case $test in
  site | pwa | parity) ;;
  *)
    echo "usage: run.sh site|pwa|parity SITE ..." >&2
    exit 2
    ;;
esac
# shellcheck source=lib.sh
. "$here/lib.sh"
need_site "$1" index.html core.wasm sw.js
install_driver
exec node "$here/${test}_test.mjs" "$@"
