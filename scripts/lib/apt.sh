# shellcheck shell=bash
# Installing Debian packages from the project's scripts: only what is missing, as root or through
# a password-less sudo. Sourced by scripts/install-deps, scripts/build-windows and scripts/build-web.

script_name=$(basename "$0")

# as_root COMMAND...: runs COMMAND as root, or fails with one line saying what to run.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo -n "$@"
  else
    echo "$script_name: need root for: $*" >&2
    exit 1
  fi
}

# add_npm ARRAY: adds Debian's npm to the package list named ARRAY, unless a node installation
# already brings its own npm (Debian's npm cannot sit beside it).
add_npm() {
  local -n list=$1
  command -v npm >/dev/null || list+=(npm)
}

# apt_install PACKAGE...: installs the packages that are not installed yet; a second run costs a
# dpkg query and nothing more.
apt_install() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$script_name: installing ${missing[*]}" >&2
  # Another apt run (an unattended upgrade, a second script) may hold the lock: wait for it.
  # DPkg::Lock::Timeout covers dpkg's lock; the package lists' lock is waited for here.
  local wait=(-o DPkg::Lock::Timeout=900) tries=0
  until as_root env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -qq; do
    tries=$((tries + 1))
    [ "$tries" -lt 60 ] || return 1
    sleep 10
  done
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
