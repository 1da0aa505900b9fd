#!/usr/bin/env bash
# Runs the browser tests against a built site: run.sh SITE ASSETS [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
need_site "$1" index.html core.wasm
install_driver
exec node "$here/site_test.mjs" "$@"
