#!/usr/bin/env bash
# The time from a later start of youyou-music to the row of its file showing
# in the running player (and to the later start's end), on a virtual
# display: with a runtime folder and a private session bus (as on a
# desktop), on the bus alone, and through the local socket without a bus.
#
# usage: bench/qt/handover.sh [build-dir] [rounds]
set -euo pipefail
rounds="${2:-20}"
# A bus of the benchmark's own, never the desktop's.
if [[ -z "${YY_HANDOVER_BUS:-}" ]]; then
  YY_HANDOVER_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
yy_require_built "$player"

mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐" "$work/music" "$work/runtime" "$work/runtime-desktop"
chmod 700 "$work/runtime" "$work/runtime-desktop"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
settings="$work/config/柚柚音乐/播放列表.ylz"
sox -n -r 44100 -c 2 "$work/music/tone.wav" synth 2 sine 440 vol 0.05
for i in $(seq 0 $((rounds - 1))); do cp "$work/music/tone.wav" "$work/music/$i.wav"; done

run() {  # how: the environment's description
  echo "== $1 (load average $(yy_load))"
  { yy_normal_options; printf 'cici=1\r\n'; } | iconv -f UTF-8 -t GB18030 >"$settings"
  "$player" >"$work/player.log" 2>&1 &
  local pid=$!
  # Once the running player holds the session, one start hands over to
  # it before the rounds (the media framework loads with its first file).
  yy_poll 30 holding
  "$player" "$work/music/tone.wav"
  yy_poll 30 grep -q $'\r\n1=' "$settings"
  sleep 1
  python3 "$root/bench/handover.py" "$settings" 2 "$rounds" -- "$player" "$work/music/{}.wav"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
export XDG_RUNTIME_DIR="$work/runtime-desktop"
socket() { [[ -S "$XDG_RUNTIME_DIR/youyou-music.socket" ]]; }
holding() { socket; }
run "runtime folder and session bus, as on a desktop: the lock and the socket"
unset XDG_RUNTIME_DIR
holding() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.example.youyou_music 2>/dev/null | grep -q 'boolean true'
}
run "session bus alone"
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/runtime"
holding() { socket; }
run "local socket, no bus"
