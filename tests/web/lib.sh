# shellcheck shell=bash
# Shared by the browser tests' runners (run.sh, engines.sh): sourced, not run.

# need_site SITE FILE...: fails, saying what to run, unless the built site holds every FILE.
need_site() {
  local site=$1 file
  shift
  for file in "$@"; do
    if [ ! -f "$site/$file" ]; then
      echo "web tests: no site in $site: run scripts/build-web first (scripts/test --tier web does)" >&2
      exit 1
    fi
  done
}

# install_driver: the npm packages at their locked versions (puppeteer-core, Lighthouse, ESLint,
# TypeScript), installed again when the lockfile changes.
install_driver() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  if [ ! -f "$here/node_modules/.package-lock.json" ] \
    || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
  fi
}
