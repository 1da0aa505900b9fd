#!/usr/bin/env bash
# Runs the browser tests of the installed and offline site and its music against a built site:
#   pwa.sh SITE ROOT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
need_site "$1" index.html sw.js
install_driver
exec node "$here/pwa_test.mjs" "$@"
