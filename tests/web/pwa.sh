#!/usr/bin/env bash
# Runs the browser tests of the installed and offline site and its music against a built site:
#   pwa.sh SITE ROOT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$1
if [ ! -f "$site/index.html" ] || [ ! -f "$site/sw.js" ]; then
  echo "web tests: no site in $site: run scripts/build-web first" >&2
  exit 77
fi
# The driver, at the locked version; installed again when the lockfile changes.
if [ ! -f "$here/node_modules/.package-lock.json" ] \
  || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
exec node "$here/pwa_test.mjs" "$@"
