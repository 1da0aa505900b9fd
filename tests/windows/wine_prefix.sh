#!/usr/bin/env bash
# A fresh Wine prefix, made once for the Wine tests to copy (wine_lib.sh's wine_new_prefix, with
# PORUKANE_WINE_PREFIX=DIR): DIR/prefix, booted with DIR/home as the user's HOME.
# Usage: wine_prefix.sh DIR   (inside xvfb-run)
set -euo pipefail
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/wine_lib.sh"
dir=$1
rm -rf "$dir"
mkdir -p "$dir"
wine_env "$dir"
wine_boot
echo "a Wine prefix for ${USER:-$(id -un)} in $dir/prefix"
