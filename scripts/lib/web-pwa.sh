# shellcheck shell=bash
# The page's music and the site installed on a phone and offline. Sourced by scripts/build-web,
# which calls, once the site's own files are in SITE:
#
#   web_pwa ROOT OBJECTS SITE
#
# It adds to SITE:
#   tune.wasm              the music-box synthesiser on its own, built by CMake beside core.wasm
#                          (in OBJECTS): the page renders the desktop's musicbox.wav, sample for
#                          sample, in tune-worker.js, and plays it with sound.js (build-web puts
#                          those two in)
#   manifest.webmanifest   the installed app: name, the star, landscape, colours
#   icon-192.png, icon-512.png   the star, drawn at those sizes by tools/artwork
#   sw.js                  the service worker, written last: the list of every file of the site
#                          with its SHA-256, the denser pictures (NAME@2x.webp, NAME@3x.webp) apart
#                          (a screen fetches only its own density's: the worker keeps those the
#                          device used), and the build's version, a hash of them all
# and names the version in index.html (<meta name="porukane-build">), so that a page from the host
# tells which build it belongs to.
# The tests seal a changed copy of a site as another build with web_pwa_seal.
# Needs sha256sum.

web_pwa() {
  local root=$1 objects=$2 site=$3
  local web=$root/src/platform/web

  cp "$objects/tune.wasm" "$web/manifest.webmanifest" "$site/"
  cp "$root/assets/icon-192.png" "$root/assets/icon-512.png" "$site/"
  web_pwa_seal "$root" "$site"
}

# web_pwa_seal ROOT SITE: names the build in SITE/index.html and writes SITE/sw.js over the files
# as they are. Last: any file changed after it is one the service worker refuses.
web_pwa_seal() {
  local root=$1 site=$2
  local web=$root/src/platform/web

  # --- The build's version -------------------------------------------------------------------
  local slot='<meta name="porukane-build" content="">'
  if ! grep -qF "$slot" "$site/index.html"; then
    echo "build-web: index.html has no $slot for the build's version" >&2
    return 1
  fi
  local names
  names=$(cd "$site" && find . -type f ! -path ./sw.js -printf '%P\n' | LC_ALL=C sort)
  if grep -qv '^[A-Za-z0-9._/@-]*$' <<<"$names"; then
    echo "build-web: a file name the service worker's list cannot hold as it stands:" >&2
    grep -v '^[A-Za-z0-9._/@-]*$' <<<"$names" >&2
    return 1
  fi
  local version
  version=$(cd "$site" && xargs -d '\n' sha256sum <<<"$names" | sha256sum | cut -c1-20)
  sed -i "s|$slot|<meta name=\"porukane-build\" content=\"$version\">|" "$site/index.html"

  # --- sw.js, last: every file as it now is, the denser pictures apart -----------------------
  local site_line
  site_line=$(cd "$site" && xargs -d '\n' sha256sum <<<"$names" | awk -v version="$version" '
    { if ($2 ~ /@[0-9]x\./) later[++nl] = $0; else files[++nf] = $0 }
    function list(name, entries, n,   k, f) {
      printf "  %s: {", name
      for (k = 1; k <= n; ++k) { split(entries[k], f, " "); printf "%s\n    \"%s\": \"%s\"", (k > 1 ? "," : ""), f[2], f[1] }
      printf "\n  },\n"
    }
    END { printf "const SITE = {\n  version: \"%s\",\n", version; list("files", files, nf); list("later", later, nl); printf "};" }')
  awk -v site="$site_line" '
    $0 == "const SITE = { version: \x27unbuilt\x27, files: {}, later: {} };" { print site; found = 1; next }
    { print }
    END { if (!found) exit 1 }' "$web/sw.js" >"$site/sw.js" \
    || { echo "build-web: sw.js has no SITE line to fill in" >&2; return 1; }
}
