#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a bare Win32 window,
# in alternating rounds: the time from starting each to its window being
# mapped, and the program's memory once it has settled (a stored three-row
# playlist, so no first-run question).
#
#   bash bench/win32/startup.sh BUILD_DIR [ROUNDS]     (BUILD_DIR: build-win32)
set -uo pipefail
build=$(realpath "$1") rounds=${2:-5}
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/xvfb.sh"
root="$build/wine"
export HOME="$root/home" WINEPREFIX="$root/prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
if [[ -z "${DISPLAY:-}" ]]; then
  yy_start_xvfb || exit 1
  export DISPLAY=$YY_XVFB_DISPLAY
  trap yy_stop_xvfb EXIT
fi
program="$build/backends/win32/youyou-music.exe" bare="$build/bench/win32/bare_window.exe"
settings_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/柚柚音乐"
mkdir -p "$settings_dir"
printf '[配置]\r\n透明度=240\r\ncici=4\r\n[列表]\r\n1=C:\\a.mp3\r\n2=C:\\b.mp3\r\n3=C:\\c.mp3\r\n' |
  iconv -f utf-8 -t gbk >"$settings_dir/播放列表.ylz"
wineserver -p  # one warm server for every round
work=$(mktemp -d)

# Milliseconds from start to the named window being mapped; leaves the
# process running in $pid.
mapped_after() {
  local name=$1 exe=$2 start end
  start=$(date +%s%N)
  wine "$exe" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
# Ends the process and waits until its window is gone.
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do sleep 0.02; done
}

total_program=0 total_bare=0
mapped_after '^bare$' "$bare" >/dev/null; stop '^bare$'  # warm-up
for round in $(seq 1 "$rounds"); do
  mapped_after '^bare$' "$bare" >"$work/ms"; b=$(<"$work/ms"); stop '^bare$'
  mapped_after '柚柚音乐' "$program" >"$work/ms"; p=$(<"$work/ms")
  if ((round == rounds)); then
    sleep 3
    rss=$(pgrep -f 'youyou-music\.exe' | head -1 | xargs -r ps -o rss= -p | tr -d ' ')
  fi
  stop '柚柚音乐'
  echo "round: bare ${b} ms, program ${p} ms"
  total_bare=$((total_bare + b)) total_program=$((total_program + p))
done
wineserver -k
echo "mean: bare $((total_bare / rounds)) ms, program $((total_program / rounds)) ms," \
  "ratio $(awk "BEGIN{printf \"%.2f\", $total_program/$total_bare}")"
echo "program memory after settling: ${rss:-?} KiB resident"
