# shellcheck shell=bash
# Debian 12's own source packages for the cross builds (Windows, web): apt fetches them, checking
# the archive's signatures and the files' hashes, and dpkg-source unpacks them with Debian's
# patches applied. Sourced by scripts/build-windows.
#
# The cache lives outside the tree: PORUKANE_CACHE, or ~/.cache/porukane.
porukane_cache=${PORUKANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/porukane}

# Lets apt see bookworm's source index: adds a deb-src entry beside the binary ones when there is
# none, with the same keyring.
debian_sources_enable() {
  # shellcheck disable=SC2016 # apt expands the $(FIELD)s itself.
  if apt-get indextargets --format '$(CREATED_BY) $(CODENAME) $(COMPONENT)' 2>/dev/null \
    | grep -qx 'Sources bookworm main'; then
    return 0
  fi
  as_root tee /etc/apt/sources.list.d/porukane-bookworm-src.sources >/dev/null <<'SOURCES'
# Added by the porukane build scripts: the sources the Windows and web builds compile.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  as_root apt-get update -qq
}

# debian_source PACKAGE UPSTREAM-VERSION: prints the folder holding the unpacked source of
# PACKAGE, whose upstream version must be UPSTREAM-VERSION (Debian's "+dfsg" repacks included).
# Unpacked once into the cache; a half-unpacked tree is never left under the final name. On any
# failure: one line naming the package on stderr, and exit status 1.
debian_source() {
  local package=$1 upstream=$2
  local sources=$porukane_cache/sources
  local found
  found=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$package-$upstream*" 2>/dev/null | head -1 || true)
  if [ -n "$found" ]; then
    echo "$found"
    return 0
  fi
  mkdir -p "$sources"
  local work
  work=$(mktemp -d "$sources/.fetch-$package.XXXXXX")
  # apt's download sandbox user must be able to write there.
  chmod 755 "$work"
  chown _apt "$work" 2>/dev/null || true
  if ! (cd "$work" && apt-get source -qq --only-source "$package" >"$work/apt.log" 2>&1); then
    # shellcheck disable=SC2154 # script_name: apt.sh's, sourced first
    echo "$script_name: cannot fetch Debian's source package $package ($upstream): $(grep -m1 '^E:' "$work/apt.log" || tail -1 "$work/apt.log")" >&2
    rm -rf "$work"
    exit 1
  fi
  local unpacked
  unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-$upstream*" | head -1)
  if [ -z "$unpacked" ]; then
    echo "$script_name: Debian's source package $package is not version $upstream: $(cd "$work" && find . -mindepth 1 -maxdepth 1 -type d -name "$package-*" -printf '%P\n' | head -1)" >&2
    rm -rf "$work"
    exit 1
  fi
  mv "$unpacked" "$sources/"
  rm -rf "$work"
  echo "$sources/$(basename "$unpacked")"
}
