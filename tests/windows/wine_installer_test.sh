#!/usr/bin/env bash
# The Windows installer under Wine, as a player's silent install: porukane-*-win64.exe /S into a
# fresh Wine prefix puts the zip's files, byte for byte, and the uninstaller into the install
# folder; ぽるかね in the Start menu starts ぽるかね.exe in that folder; the uninstall entry names
# the game, its icon, version, publisher, uninstaller and size. The game started as the shortcut
# starts it shows its board and plays its tune, and closes with status 0. The uninstaller, run
# silently as the entry says, removes every file, folder and registry key the install made.
# Usage: wine_installer_test.sh INSTALLER ZIP SHORTCUT-READER BOARD-READER WM-CLOSE [JAPANESE]
#   (inside xvfb-run). With JAPANESE, the Wine user is named 山田太郎 and the game is installed
#   with /D= into C:\users\山田太郎\ゲーム\ぽるかね, in a folder of the user's.
set -euo pipefail
installer=$1 zip=$2 shortcut_reader=$3 reader=$4 WM_CLOSE=$5 japanese=${6:-}
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/wine_lib.sh"

if [ -n "$japanese" ]; then
  # Wine names the user's profile folder after the login name.
  export USER=山田太郎 LOGNAME=山田太郎
  dir='C:\users\山田太郎\ゲーム\ぽるかね'
  install_args=("/D=$dir")
else
  dir='C:\Program Files\porukane'
  install_args=()
fi
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\porukane'
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\ぽるかね.lnk'
version=$(basename "$installer" -win64.exe)
version=${version#porukane-}

wine_new_prefix
# The shortcut, not a menu entry on this host.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
# unix PATH: where C:\PATH lies in the prefix.
unix() { local p=${1#C:\\}; echo "$WINEPREFIX/drive_c/${p//\\//}"; }
install_dir=$(unix "$dir")
# The player's own folder of games, that the installer makes ぽるかね in.
[ -z "$japanese" ] || mkdir -p "$(dirname "$install_dir")"

# What is in the prefix, files and registry keys, with Wine ended so that the registry is on disk.
snapshot() {
  wineserver -w
  find "$WINEPREFIX/drive_c" -mindepth 1 -printf 'file %P\n' | sort >"$work/$1.files"
  cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed -n 's/^\(\[.*\]\).*/key \1/p' | sort >"$work/$1.keys"
  sort -u "$work/$1.files" "$work/$1.keys" >"$work/$1"
}
snapshot before
wine "$installer" /S "${install_args[@]}" >"$work/install.log" 2>&1 || fail "the installer ended with status $?"
snapshot installed
comm -13 "$work/before" "$work/installed" >"$work/made"
echo "the install made $(grep -c '^file' "$work/made") files and folders, $(grep -c '^key' "$work/made") registry keys"

# The installed folder holds the zip's files, the same bytes, and the uninstaller.
[ -d "$install_dir" ] || fail "nothing installed in $dir"
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
diff -r -x uninstall.exe "$work/zip"/porukane-*/ "$install_dir" >"$work/diff" || fail "$dir differs from the zip: $(head -5 "$work/diff")"
[ -f "$install_dir/uninstall.exe" ] || fail "no uninstall.exe in $dir"
made_file() { grep -qxF "file ${1#"$WINEPREFIX/drive_c/"}" "$work/made"; }
for f in "$install_dir" "$install_dir"/ぽるかね.exe "$install_dir"/musicbox.wav "$install_dir"/uninstall.exe "$(unix "$shortcut")"; do
  made_file "$f" || fail "the install did not make $f"
done
grep -qxF 'key [Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\porukane]' "$work/made" \
  || fail "the install made no uninstall key: $(grep '^key' "$work/made" | head -5)"
echo "installed into $dir: the zip's files, uninstall.exe, $shortcut"

# The uninstall entry, exported by reg in UTF-16.
wine reg export "$uninstall_key" 'C:\uninstall.reg' /y >/dev/null 2>&1 || fail "no uninstall entry $uninstall_key"
iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/uninstall.reg" | tr -d '\r' >"$work/uninstall.reg"
rm "$WINEPREFIX/drive_c/uninstall.reg"
# value NAME: the value's data, unquoted ("..." strings, dword:XXXXXXXX as a number).
value() {
  local line
  line=$(grep -m1 "^\"$1\"=" "$work/uninstall.reg") || fail "the uninstall entry has no $1"
  line=${line#"\"$1\"="}
  case $line in
    dword:*) echo $((16#${line#dword:})) ;;
    \"*\") line=${line:1:-1} && line=${line//\\\"/\"} && echo "${line//\\\\/\\}" ;;
    *) fail "$1 is $line" ;;
  esac
}
expect() { [ "$(value "$1")" = "$2" ] || fail "$1 is '$(value "$1")', not '$2'"; }
expect DisplayName ぽるかね
expect DisplayIcon "$dir\\ぽるかね.exe,0"
expect DisplayVersion "$version"
expect UninstallString "\"$dir\\uninstall.exe\""
[ -n "$(value Publisher)" ] || fail "the publisher is empty"
# Programs and Features reads the size in KiB: the installed files but the uninstaller, each
# rounded up to a whole KiB at most.
size=$(value EstimatedSize)
files=$(find "$install_dir" -type f ! -name uninstall.exe | wc -l)
bytes=$(find "$install_dir" -type f ! -name uninstall.exe -printf '%s\n' | awk '{s += $1} END {print s}')
[ $((size >= bytes / 1024 && size <= bytes / 1024 + files)) -eq 1 ] \
  || fail "EstimatedSize is $size KiB for $bytes bytes in $files files"
echo "uninstall entry: $(value DisplayName) $(value DisplayVersion) by $(value Publisher), $size KiB, $(value UninstallString)"

# The shortcut, as the shell reads it.
cp "$shortcut_reader" "$work/shortcut_reader.exe"
wine "$work/shortcut_reader.exe" "$shortcut" 'C:\shortcut.txt' >"$work/shortcut.log" 2>&1 \
  || fail "cannot read the shortcut: $(cat "$work/shortcut.log")"
{ read -r target; read -r folder; read -r arguments; read -r icon; } <"$WINEPREFIX/drive_c/shortcut.txt"
rm "$WINEPREFIX/drive_c/shortcut.txt"
[ "$target" = "$dir\\ぽるかね.exe" ] || fail "the shortcut starts '$target'"
[ "$folder" = "$dir" ] || fail "the shortcut starts the game in '$folder'"
[ -z "$arguments" ] || fail "the shortcut passes '$arguments'"
[ "$icon" = "$dir\\ぽるかね.exe,0" ] || fail "the shortcut's icon is '$icon'"
echo "shortcut: $target in $folder"

# The game, started as the shell starts the shortcut: its target in its working folder (from
# here, another folder). Wine's own start of a .lnk to a Japanese file name fails under a Western
# code page (it resolves the ANSI copy of the path), so start is given what the shortcut holds.
(cd "$work" && exec env WINEDEBUG=+winmm wine start /wait /d "$folder" "$target" >"$work/stdout" 2>"$work/winmm.log") &
pid=$!
game_err=$work/winmm.log
wine_wait_window
shoot_until installed board || fail "the board picture does not show"
wine_heard_tune "$install_dir/musicbox.wav"
[ -z "$(other_windows)" ] || fail "another window showed: $(other_windows | xargs -r -n1 xdotool getwindowname)"
close_window || fail "exit status $? after the close button"
echo "the game from the shortcut: board shown, musicbox.wav heard, closed with status 0"

# The uninstaller, silent, as the entry names it. It runs from a copy of itself in the temporary
# folder: the install folder is gone once Wine has ended.
uninstaller=$(value UninstallString)
uninstaller=${uninstaller//\"/}
wine "$uninstaller" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller ended with status $?"
snapshot uninstalled
comm -12 "$work/made" "$work/uninstalled" >"$work/left"
[ ! -s "$work/left" ] || fail "the uninstaller left what the install made: $(head -5 "$work/left")"
echo "uninstalled: nothing the install made is left"
