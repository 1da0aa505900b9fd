#!/usr/bin/env bash
# cmake --install into a DESTDIR: the tree a player's system gets, its menu entry, AppStream data,
# icons and manual page, checked with the tools the desktop and Debian use.
# Usage: install_test.sh BUILD-DIR APP-ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two prefixes: the menu entry and the manual page follow the prefix given at install time.
for prefix in /usr/local /opt/xmas; do
  dest=$work/dest$prefix
  DESTDIR=$work/dest cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install to $prefix"
  mapfile -t files < <(installed_files "$id")
  expect_tree "$dest" "${files[@]}"

  [ -x "$dest/games/porukane" ] || fail "games/porukane is not executable"
  cmp -s "$dest/share/games/porukane/musicbox.wav" "$build/musicbox.wav" || fail "the installed tune differs"

  entry=$dest/share/applications/$id.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate: $entry"
  [ "$(desktop_key "$entry" Name)" = "ぽるかね" ] || fail "Name: $(desktop_key "$entry" Name)"
  [ "$(desktop_key "$entry" Categories)" = "Game;CardGame;" ] || fail "Categories"
  [ "$(desktop_key "$entry" Icon)" = porukane ] || fail "Icon"
  [ -n "$(desktop_key "$entry" 'Comment[ja]')" ] || fail "no Japanese comment"
  [ "$(desktop_key "$entry" Exec)" = "$prefix/games/porukane" ] || fail "Exec: $(desktop_key "$entry" Exec)"
  [ "$(desktop_key "$entry" Path)" = "$prefix/share/games/porukane" ] || fail "Path: $(desktop_key "$entry" Path)"

  appstreamcli validate --no-net --pedantic "$dest/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 \
    || fail "appstreamcli: $(cat "$work/appstream.txt")"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$dest/share/metainfo/$id.metainfo.xml" \
    || fail "the metainfo does not launch $id.desktop"
  grep -q "<release version=\"$version\"" "$dest/share/metainfo/$id.metainfo.xml" || fail "no release $version"

  # The manual page renders without a warning, names the installed data folder, and whatis can
  # read its NAME line.
  page=$dest/share/man/man6/porukane.6.gz
  MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l failed"
  [ ! -s "$work/page.err" ] || fail "man warnings: $(cat "$work/page.err")"
  grep -q "PORUKANE(6)" "$work/page.txt" || fail "no PORUKANE(6) heading"
  grep -q "$prefix/share/games/porukane/musicbox.wav" "$work/page.txt" || fail "the page does not name the tune's folder"
  [ "$(lexgrog "$page" | sed 's/^[^:]*: "//')" = 'porukane - Christmas memory game with drifting cards"' ] \
    || fail "whatis line: $(lexgrog "$page")"
  changelog=$(zcat "$dest/share/doc/porukane/changelog.gz")
  [[ ${changelog%%$'\n'*} == "porukane ($version) "* ]] || fail "changelog: ${changelog%%$'\n'*}"

  for size in 32 48 64 128 256; do
    got=$(/usr/bin/identify -format '%wx%h %[channels]' "$dest/share/icons/hicolor/${size}x${size}/apps/porukane.png")
    [ "$got" = "${size}x${size} srgba" ] || fail "icon ${size}x${size}: $got"
  done
  rm -rf "$work/dest"
done
echo "installed under /usr/local and /opt/xmas: tree, entry, metainfo, page and icons ok"
