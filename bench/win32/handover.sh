#!/usr/bin/env bash
# The time from a later start of the Windows program under Wine to the row
# of its file showing in the running player (and to the later start's end):
# the mutex found taken, WM_COPYDATA to the running window, the file added
# there. The Wine server stays warm between rounds, as a desktop's is.
#
#   bash bench/win32/handover.sh BUILD_DIR [ROUNDS]   (BUILD_DIR: build-win32)
set -uo pipefail
rounds=${2:-20}
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "$1"
exe="$build/backends/win32/youyou-music.exe"
[[ -x $exe ]] || { echo "missing $exe (build the win32 preset first)" >&2; exit 1; }

settings_dir=$(yy_wine_settings_dir)
settings="$settings_dir/播放列表.ylz"
rm -rf "$settings_dir"
mkdir -p "$settings_dir" "$work/music"
printf '[配置]\r\n透明度=240\r\n播放模式=4\r\ncici=1\r\n' | iconv -f utf-8 -t gbk >"$settings"
sox -n -r 44100 -c 2 "$work/music/tone.wav" synth 2 sine 440 vol 0.05
for i in $(seq 0 $((rounds - 1))); do cp "$work/music/tone.wav" "$work/music/$i.wav"; done
win() { printf 'Z:%s' "${1//\//\\}"; }

echo "== Wine (load average $(cut -d' ' -f1-3 /proc/loadavg))"
wineserver -p
wine "$exe" >/dev/null 2>&1 &
pid=$!
shown() { xdotool search --onlyvisible --name '^柚柚音乐$' >/dev/null 2>&1; }
for _ in $(seq 1 600); do shown && break; sleep 0.1; done
shown || { echo "the player did not show" >&2; exit 1; }
# One start hands over before the rounds (the media player opens its first
# file then).
wine "$exe" "$(win "$work/music/tone.wav")" >/dev/null 2>&1
for _ in $(seq 1 300); do grep -q $'\r\n1=' "$settings" && break; sleep 0.1; done
sleep 1
python3 "$here/../handover.py" "$settings" 2 "$rounds" -- wine "$exe" "$(win "$work/music")\\{}.wav"
