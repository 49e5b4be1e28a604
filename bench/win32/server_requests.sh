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
# A prefix of its own, whose server this benchmark starts with its log on.
requests="$(realpath "$1")/wine-requests"
mkdir -p "$requests/home"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "$1" "$requests"
[[ -d $WINEPREFIX ]] || wineboot --init >/dev/null 2>&1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
yy_bench_rows
wineserver -f -p -d1 >"$work/server.log" 2>&1 &
sleep 0.5
yy_bench_keep_desktop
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
