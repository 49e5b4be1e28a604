#!/usr/bin/env bash
# A screenshot of the main window as a user sees it: a short playlist, the
# first row playing, the panel folded out. Runs the built program on a
# virtual display of its own with a fresh settings folder.
#
# usage: scripts/screenshot.sh out.png [scale] [build-dir]
#   scale: Qt's device-pixel scale (QT_SCALE_FACTOR), 1 by default.
set -euo pipefail
out="$(realpath -m "$1")"
scale="${2:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${3:-$root/build}"
program="$build/backends/qt/youyou-music"
[[ -x "$program" ]] || { echo "missing $program (build the project first)" >&2; exit 1; }
# shellcheck source=xvfb.sh
source "$root/scripts/xvfb.sh"

work="$(mktemp -d)"
pid=
cleanup() {
  set +e  # everything here runs, whatever the program's end says
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  yy_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

YY_XVFB_SCREEN=1600x1200x24 yy_start_xvfb || { echo "cannot start Xvfb" >&2; exit 1; }
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8 QT_SCALE_FACTOR="$scale"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME/柚柚音乐" "$work/音乐"
names=("晨光.mp3" "雨后的街.wav" "Summer Breeze.mp3" "夜航.aac" "旧唱片.wma")
{
  printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n音量=100\r\n'
  printf '播放模式=2\r\ncici=%d\r\n[列表]\r\n' $((${#names[@]} + 1))
  for i in "${!names[@]}"; do printf '%d=%s\r\n' $((i + 1)) "$work/音乐/${names[$i]}"; done
} | iconv -f UTF-8 -t GB18030 >"$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"
sox -n -r 44100 -c 2 "$work/音乐/${names[0]%.*}.wav" synth 200 sine 440 vol 0.05
ffmpeg -loglevel error -i "$work/音乐/${names[0]%.*}.wav" "$work/音乐/${names[0]}"

"$program" >"$work/program.log" 2>&1 &
pid=$!
main=
for _ in $(seq 1 100); do
  main=$(xdotool search --onlyvisible --name '^柚柚音乐$' 2>/dev/null | head -1) && [[ -n "$main" ]] && break
  sleep 0.1
done
[[ -n "$main" ]] || { cat "$work/program.log" >&2; echo "the window did not show" >&2; exit 1; }
# Window coordinates are in device pixels: the form's, times the scale.
click() { xdotool mousemove --window "$main" "$(awk -v v="$1" -v s="$scale" 'BEGIN{print int(v*s)}')" \
  "$(awk -v v="$2" -v s="$scale" 'BEGIN{print int(v*s)}')" click 1; }
click 120 120   # the first row plays
click 120 392   # the panel folds out
sleep 2.5       # the status line and the progress bar move on
import -window "$main" "$out"
echo "$out: $(identify -format '%w x %h' "$out")"
