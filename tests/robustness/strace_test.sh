#!/usr/bin/env bash
# The game writes no file and opens no network connection. strace watches the real binary for a
# few seconds of play (music on, window up) until the close button. What the libraries do is
# allowed by name below, each with who does it; anything else fails the test.
# Usage: strace_test.sh GAME WM-CLOSE MUSICBOX-WAV   (inside xvfb-run)
set -euo pipefail
game=$1 WM_CLOSE=$2 tune=$3
. "$(dirname "$0")/../e2e/lib.sh"
enter_workdir "$tune"

# LeakSanitizer stops the world with ptrace, which strace already holds: no leak check here.
start_game strace "$work/stderr" SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  strace -f -qq -o "$work/trace" -e trace=%file,%network,%process -e signal=none "$game"
game_pid=$pid
# The game is strace's child: find its window by its class, the only window on this display.
wid=
for _ in $(seq 1200); do
  wid=$(timeout 2 xdotool search --onlyvisible --class porukane 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window showed: $(cat "$work/stderr")"
  sleep 0.05
done
[ -n "$wid" ] || fail "no visible window"
sleep 3
"$WM_CLOSE" "$wid" || fail "could not ask the window to close"
status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "the game did not end after its window was closed"
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/stderr")"

# Network: only the X server's local socket and the D-Bus sockets libdbus tries.
sockets=$(grep -oE 'socket\(AF_[A-Z0-9]+' "$work/trace" | sort -u | sed 's/socket(//' | tr '\n' ' ')
for family in $sockets; do
  case $family in AF_UNIX|AF_NETLINK) ;; *) fail "a socket of family $family: $(grep "socket($family" "$work/trace" | head -n 3)";; esac
done
# The session bus the environment names, if any (the sanitizer pass names one that isn't there).
bus_path=
case ${DBUS_SESSION_BUS_ADDRESS:-} in unix:path=*) bus_path=${DBUS_SESSION_BUS_ADDRESS#unix:path=} bus_path=${bus_path%%,*} ;; esac
while read -r line; do
  [ -n "$bus_path" ] && [[ $line == *"sun_path=\"$bus_path\""* ]] && continue  # libdbus (SDL)
  case $line in
    *'sun_path=@"/tmp/.X11-unix/X'*|*'sun_path="/tmp/.X11-unix/X'*) ;;          # libX11: the display
    *'sun_path="/run/dbus/'*|*'sun_path="/var/run/dbus/'*|*'sun_path="/run/user/'*'/bus"'*) ;;  # libdbus (SDL)
    *'sun_path="/run/user/'*'/pulse/native"'*|*'sun_path="/var/run/pulse/native"'*) ;;          # libpulse probe
    *'sa_family=AF_NETLINK'*) ;;                                                 # udev / interface queries
    *) fail "connects elsewhere: $line" ;;
  esac
done < <(grep -E '\bconnect\(' "$work/trace" || true)

# Files: nothing opened for writing, created, removed or renamed, but these libraries' own.
writes=$(grep -E '(open|openat|creat)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|\b(creat|mkdir|mkdirat|unlink|unlinkat|rename|renameat2?|truncate|link|linkat|symlink|symlinkat)\(' "$work/trace" |
  grep -vE '= -1 ' || true)
while read -r line; do
  [ -n "$line" ] || continue
  case $line in
    *'/fontconfig/'*) ;;                                        # fontconfig's cache of the font list
    *) fail "writes a file: $line" ;;
  esac
done <<<"$writes"

# Programs: only the game. Where no session bus is named, libdbus is given none, so it does not
# look for dbus-launch along PATH to start one.
while read -r line; do
  case $line in
    *"execve(\"$game\""*) ;;
    *) fail "runs a program: $line" ;;
  esac
done < <(grep -E '\bexecve\(' "$work/trace" | grep -vE '= -1 ' || true)

echo "library writes: ${writes:-none}" | sed 's/^[0-9]* //'
echo "connections: $(grep -cE '\bconnect\(' "$work/trace") (X server, D-Bus); programs: $(grep -E '\bexecve\(' "$work/trace" | grep -oE 'execve\("[^"]*"' | sort -u | tr '\n' ' ')"
