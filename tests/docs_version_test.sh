#!/usr/bin/env bash
# Every download's name that the README, CONTRIBUTING.md and docs/ write carries the game's version,
# the one data/changelog.in's newest entry gives, and the README names each download by it.
# Usage: docs_version_test.sh SOURCE-DIR VERSION
set -euo pipefail
root=$1 version=$2
cd "$root"
pages=(README.md CONTRIBUTING.md docs/*.md)
faults=0
# A download's name: porukane_1.01_amd64.deb, porukane-1.01-win64.zip, porukane-1.01-web/ ...
named=$(grep -HnoE 'porukane[-_][0-9]+\.[0-9]+[-_.][A-Za-z0-9]*' "${pages[@]}" || true)
stale=$(grep -vF -e "porukane_${version}_" -e "porukane-${version}-" <<<"$named" || true)
if [ -n "$stale" ]; then
  echo "FAIL: names that do not carry the version $version (FILE:LINE:NAME):" >&2
  echo "$stale" >&2
  faults=1
fi
for download in "porukane_${version}_amd64.deb" "porukane_${version}_arm64.deb" "porukane-${version}-win64.zip" \
  "porukane-${version}-win64.exe" "porukane-${version}-web.zip"; do
  grep -qF "$download" README.md || { echo "FAIL: README.md does not name $download" >&2; faults=1; }
done
[ "$faults" -eq 0 ] || exit 1
echo "every download named in ${pages[*]} carries $version"
