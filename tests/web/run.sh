#!/usr/bin/env bash
# Runs the browser tests against a built site: run.sh SITE ASSETS [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$1
if [ ! -f "$site/index.html" ] || [ ! -f "$site/core.wasm" ]; then
  echo "web tests: no site in $site: run scripts/build-web first" >&2
  exit 77
fi
# The driver, at the locked version; installed again when the lockfile changes.
if [ ! -f "$here/node_modules/.package-lock.json" ] \
  || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
exec node "$here/site_test.mjs" "$@"
