#!/usr/bin/env bash
# Time and peak memory of a start's settings reads for a 30 MB settings file
# of blank lines and for a 10,000-row playlist (median of the rounds, and the
# highest peak).
#
# usage: bench/settings_start.sh [build-dir] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-5}"
tool="$build/bench/bench_settings_start"
[[ -x "$tool" ]] || { echo "missing $tool (build the project first)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  printf '[配置]\r\n透明度=240\r\ncici=1\r\n'
  head -c $((30 * 1000 * 1000)) /dev/zero | tr '\0' '\n'
} | iconv -f UTF-8 -t GB18030 > "$work/blank.ylz"
{
  printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n音量=100\r\n播放模式=4\r\ncici=10001\r\n[列表]\r\n'
  for ((i = 1; i <= 10000; i++)); do printf '%d=/home/user/音乐/专辑 %d/第%d首 歌曲名称.mp3\r\n' "$i" $((i / 12)) "$i"; done
} | iconv -f UTF-8 -t GB18030 > "$work/rows.ylz"

for name in blank rows; do
  file="$work/$name.ylz"
  for ((i = 0; i < rounds; i++)); do "$tool" "$file"; done > "$work/$name.txt"
  python3 - "$name" "$(stat -c %s "$file")" "$work/$name.txt" <<'PY'
import statistics, sys
name, size, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = [l.split() for l in open(path) if l.strip()]
ms = statistics.median(float(r[0]) for r in rows)
peak = max(int(r[2]) for r in rows)
label = {"blank": "30 MB of blank lines", "rows": "10,000-row playlist"}[name]
print(f"{label:22} file {size / 1e6:6.1f} MB   start reads {ms:8.1f} ms   peak {peak / 1024:8.1f} MiB")
PY
done
