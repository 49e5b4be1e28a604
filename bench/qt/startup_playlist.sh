#!/usr/bin/env bash
# Start-up of youyou-music with a stored 10,000-row playlist against the
# same start with an empty playlist, side by side on one virtual display,
# and the settings benchmark's figure for loading 10,000 rows. The target:
# the large start within 1.5 × (empty start + that load figure).
#
# usage: bench/qt/startup_playlist.sh [build-dir] [rounds]
set -euo pipefail
rounds="${2:-11}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
loadbench="$build/bench/bench_settings"
yy_require_built "$player" "$probe" "$loadbench"

settings() {  # rows -> a config folder holding a settings file with that many rows
  local dir="$work/config-$1"
  mkdir -p "$dir/柚柚音乐"
  {
    yy_normal_options
    printf 'cici=%d\r\n[列表]\r\n' $(( $1 + 1 ))
    for ((i = 1; i <= $1; i++)); do printf '%d=/home/user/音乐/专辑 %d/第%d首 歌曲名称.mp3\r\n' "$i" $((i / 12)) "$i"; done
  } | iconv -f UTF-8 -t GB18030 > "$dir/柚柚音乐/播放列表.ylz"
  echo "$dir"
}
empty="$(settings 0)"
large="$(settings 10000)"
mkdir -p "$work/home/Desktop"

measure() {  # config-dir -> "ms rss_kb"
  HOME="$work/home" XDG_CONFIG_HOME="$1" "$probe" 240 400 "$player" 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; return 1; }
}

yy_measure_rotating "$rounds" "$empty" "$work/empty.txt" "$large" "$work/large.txt"
load_ms="$("$loadbench" --benchmark_filter='BM_LoadPlaylist/10000/' --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_LoadPlaylist\/10000\// { print $3 }')"

python3 - "$work/empty.txt" "$work/large.txt" "$load_ms" <<'PY'
import statistics, sys
def times(p):
    return [float(l.split()[0]) for l in open(p) if l.strip()]
empty, large, load = times(sys.argv[1]), times(sys.argv[2]), float(sys.argv[3])
m = statistics.median
limit = 1.5 * (m(empty) + load)
print(f"rounds: {len(empty)}")
print(f"start-up, empty playlist, median ms:        {m(empty):8.1f}")
print(f"start-up, 10,000-row playlist, median ms:   {m(large):8.1f}")
print(f"loading 10,000 rows (settings benchmark) ms: {load:8.1f}")
print(f"limit 1.5 x (empty + load) ms:              {limit:8.1f}   {'met' if m(large) <= limit else 'MISSED'}")
PY
