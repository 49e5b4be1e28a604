#!/usr/bin/env bash
# Instructions youyou-music executes, counted by callgrind, in the two pieces
# of work that grow with the stored playlist: the window's created-event
# handler (which loads the list) and one delete (a right click on the first
# row, from the click to the replaced settings file, the file's own writing
# and flushing not counted: that is the kernel's). The counts come out the
# same to a few parts in a million from run to run, so they compare builds
# where timings on a busy machine of two cores cannot.
#
# usage: bench/qt/instructions.sh [build-dir] [rows] [other-build-dir ...]
# (each further build folder's youyou-music is counted the same way)
set -euo pipefail
rows="${2:-50000}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
players=("$player")
for other in "${@:3}"; do players+=("$other/backends/qt/youyou-music"); done
yy_require_built "${players[@]}"
command -v valgrind >/dev/null || { echo "valgrind is missing (scripts/install-deps.sh)" >&2; exit 1; }

mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
file="$work/config/柚柚音乐/播放列表.ylz"
stored="$work/stored.ylz"
python3 - "$stored" "$rows" <<'PY'
import sys
rows = int(sys.argv[2])
lines = ["[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n"
         f"音量=100\r\n播放模式=4\r\ncici={rows + 1}\r\n[列表]\r\n"]
lines += [f"{i}=/home/user/音乐/专辑 {i // 12}/第{i}首 歌曲名称.mp3\r\n" for i in range(1, rows + 1)]
open(sys.argv[1], "wb").write("".join(lines).encode("gb18030"))
PY

# Runs the player under callgrind counting only inside the named function,
# does what $2 says once its window shows, and prints the count.
count() {  # program function action
  local program=$1 function=$2 action=$3 pid id ino i log="$work/callgrind.log"
  cp "$stored" "$file"
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" valgrind --tool=callgrind \
    --callgrind-out-file="$work/callgrind.out.%p" --collect-atstart=no "--toggle-collect=$function" \
    "$program" >/dev/null 2>"$log" &
  pid=$!
  id=
  for i in $(seq 1 600); do
    id="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)"
    [[ -n "$id" ]] && break
    sleep 0.2
  done
  [[ -n "$id" ]] || { echo "no window from $program" >&2; kill "$pid"; return 1; }
  if [[ "$action" == delete ]]; then
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + 40)) $((Y + 120))
    sleep 2
    ino="$(stat -c %i "$file")"
    xdotool click 3
    for i in $(seq 1 600); do
      [[ "$(stat -c %i "$file")" != "$ino" ]] && break
      sleep 0.1
    done
    [[ "$(stat -c %i "$file")" != "$ino" ]] || { echo "the file was not replaced" >&2; kill "$pid"; return 1; }
  fi
  sleep 1
  kill "$pid"
  wait "$pid" || true
  # The program's own process has the largest count (a forked helper has none).
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log" | sort -n | tail -n 1
}

echo "rows: $rows (file $(( $(stat -c %s "$stored") / 1024 )) kB)"
printf '%-48s%22s%22s\n' build "created handler Ir" "one delete Ir"
for program in "${players[@]}"; do
  start="$(count "$program" 'yy::OnMainWindowCreated(yy::App&)' start)"
  delete="$(count "$program" 'yy::ListView::userRightClick(int)' delete)"
  printf '%-48s%22s%22s\n' "${program%/backends/qt/youyou-music}" "$start" "$delete"
done
