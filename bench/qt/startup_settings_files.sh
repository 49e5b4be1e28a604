#!/usr/bin/env bash
# Start-up time and peak memory of youyou-music with three settings files: a
# normal one, one padded with 30 MB of blank lines, and one holding a
# 10,000-row playlist. Each start is timed from exec until the window is
# mapped; peak memory is VmHWM a second later.
#
# usage: bench/qt/startup_settings_files.sh [build-dir] [rounds]
set -euo pipefail
rounds="${2:-5}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
yy_require_built "$player" "$probe"

config() {  # name -> a config folder; the settings file's extra lines come on stdin
  local dir="$work/config-$1"
  mkdir -p "$dir/柚柚音乐"
  { yy_normal_options; cat; } | iconv -f UTF-8 -t GB18030 > "$dir/柚柚音乐/播放列表.ylz"
  echo "$dir"
}
normal="$(config normal < /dev/null)"
blank="$(head -c $((30 * 1000 * 1000)) /dev/zero | tr '\0' '\n' | config blank)"
rows="$({
  printf 'cici=10001\r\n[列表]\r\n'
  for ((i = 1; i <= 10000; i++)); do printf '%d=/home/user/音乐/专辑 %d/第%d首 歌曲名称.mp3\r\n' "$i" $((i / 12)) "$i"; done
} | config rows)"
mkdir -p "$work/home/Desktop"

measure() {  # config-dir -> "ms rss_kb peak_kb"
  HOME="$work/home" XDG_CONFIG_HOME="$1" "$probe" 240 400 "$player" 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; return 1; }
}

: > "$work/all.txt"
for name in normal blank rows; do
  dir="${!name}"
  measure "$dir" > /dev/null  # warms the file cache
  for ((i = 0; i < rounds; i++)); do echo "$name $(measure "$dir")"; done >> "$work/all.txt"
done

python3 - "$work/all.txt" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, ms, rss, peak = line.split()
    rows.setdefault(name, []).append((float(ms), int(peak)))
labels = {"normal": "normal settings", "blank": "+30 MB of blank lines", "rows": "10,000-row playlist"}
print(f"rounds: {len(rows['normal'])}")
for name in ("normal", "blank", "rows"):
    ms = statistics.median(r[0] for r in rows[name])
    peak = max(r[1] for r in rows[name])
    print(f"{labels[name]:24} start median {ms:8.1f} ms   peak {peak / 1024:8.1f} MiB")
PY
