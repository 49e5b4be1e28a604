#!/usr/bin/env bash
# The number of requests the Windows program's first thread makes to the
# Wine server in its first 2.5 seconds (start-up, then idling), and how
# many of them come before its window shows, against the bare Win32 window: a count that, unlike a time, does not depend on how
# busy the machine is. Every request is a round trip to another process, so
# fewer of them means a faster start. The server runs with its request log
# on, in a prefix of its own under BUILD_DIR.
#
#   bash bench/win32/server_requests.sh BUILD_DIR [OTHER.exe ...]   (BUILD_DIR: build-win32)
set -uo pipefail
build=$(realpath "$1")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"
root="$build/wine-requests"
mkdir -p "$root/home"
yy_wine_env "$root"
work=$(mktemp -d)
cleanup() {
  exec 3>&- 2>/dev/null
  wineserver -k 2>/dev/null
  yy_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
yy_wine_display || exit 1
[[ -d $WINEPREFIX ]] || wineboot --init >/dev/null 2>&1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
settings_dir=$(yy_wine_settings_dir)
mkdir -p "$settings_dir"
printf '[配置]\r\n透明度=240\r\ncici=4\r\n[列表]\r\n1=C:\\a.mp3\r\n2=C:\\b.mp3\r\n3=C:\\c.mp3\r\n' |
  iconv -f utf-8 -t gbk >"$settings_dir/播放列表.ylz"
wineserver -f -p -d1 >"$work/server.log" 2>&1 &
sleep 0.5
# The desktop stays up between the programs (see startup.sh).
mkfifo "$work/idle"
wine cmd <"$work/idle" >/dev/null 2>&1 &
exec 3>"$work/idle"
sleep 4

count() {
  local exe=$1 from pid first
  from=$(wc -l <"$work/server.log")
  wine "$exe" >/dev/null 2>&1 &
  pid=$!
  sleep 2.5
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  tail -n +"$from" "$work/server.log" >"$work/part.log"
  first=$(grep -a -o '^[0-9a-f]*: init_first_thread' "$work/part.log" | head -1 | cut -d: -f1)
  # All of them, and those before the 240-pixel-wide window is shown.
  grep -a "^$first: [a-z_]*(" "$work/part.log" | grep -a -v ') = ' | awk '
    { n++ }
    !shown && /^[0-9a-f]*: set_window_pos\( swp_flags=/ {
      flags = substr($0, index($0, "swp_flags=") + 10, 4)
      w = $0; sub(/.*window=\{/, "", w); split(w, c, /[,;}]/)
      if (index("4567cdefCDEF", substr(flags, 3, 1)) && c[3] - c[1] == 240) shown = n
    }
    END { printf "%d requests, %d of them before the window shows", n, shown }'
}
echo "bare window: $(count "$build/bench/win32/bare_window.exe")"
for exe in "$build/backends/win32/youyou-music.exe" "${@:2}"; do
  echo "$exe: $(count "$(realpath "$exe")")"
done
