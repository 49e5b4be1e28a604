#!/usr/bin/env bash
# One player per desktop session, end to end: the real program on a virtual
# display with a window manager and a notification area.
#   1. On a private session bus: a start given a file plays it; a second
#      start given a folder and a file (relative to its own folder) ends at
#      once with 0 and shows no window, and the running player adds the
#      files (the folder's in name order, only the four types) and plays the
#      first of them; a start without arguments brings the window back from
#      the notification area. A holder killed outright does not keep the
#      next start from running, and that one is the holder then.
#   2. With both, as on a desktop: the lock in the runtime folder decides
#      and the socket carries the request; the holder takes the bus name
#      too, for starts that find only the bus.
#   3. Without a bus, through the socket in the runtime folder: the same
#      handover; a holder killed leaves its socket behind, and the next
#      start replaces it.
#   4. Neither a bus nor a runtime folder: every start runs, as before.
#
# usage: instance_e2e.sh path/to/youyou-music
set -uo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"

# Never the desktop's own bus: the script runs itself on a bus of its own.
if [[ -z "${YY_INSTANCE_E2E_BUS:-}" ]]; then
  YY_INSTANCE_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
bus="$DBUS_SESSION_BUS_ADDRESS"

work="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  yy_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
yy_case=
fail() {
  echo "FAIL${yy_case:+ ($yy_case)}: $*" >&2
  for f in "$work"/*.log; do [[ -f "$f" ]] && sed "s|^|  $(basename "$f"): |" "$f" >&2; done
  exit 1
}
expect() {  # expected actual description
  [[ "$2" == "$1" ]] || fail "$3: got '$2', expected '$1'"
  echo "ok${yy_case:+ ($yy_case)}: $3"
}

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
yy_start_openbox "$work/openbox.log" || fail "openbox did not start"
pids+=("$YY_WM_PID")
if command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype pixel --width 100 >"$work/trayer.log" 2>&1 & pids+=($!)
fi

mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐" "$work/music/专辑"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
music="$work/music"
for f in a.wav b.wav 专辑/B.wav 专辑/a.WAV; do
  sox -n -r 44100 -c 2 "$music/$f" synth 30 sine 440 vol 0.05 || fail "sox"
done
echo "not music" >"$music/专辑/notes.txt"
settings="$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"

# A restored start with an empty list.
fresh_settings() {
  printf '[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=1\r\n' | iconv -f UTF-8 -t GB18030 >"$settings"
}
# The stored rows, one path a line.
rows() { iconv -f GB18030 -t UTF-8 "$settings" | tr -d '\r' | sed -n '/^\[列表\]/,/^\[/s/^[0-9]*=//p'; }
rows_are() { [[ "$(rows)" == "$1" ]]; }
windows() { xdotool search --onlyvisible --name '^柚柚音乐$' 2>/dev/null | wc -l; }
windows_are() { [[ "$(windows)" == "$1" ]]; }
# A start in the music folder, in the background: its pid in $started.
start_player() {
  (cd "$music" && exec "$program" "$@") >>"$work/program.log" 2>&1 &
  started=$!
  pids+=("$started")
}
# A start in the music folder that must hand over: ends with 0 within 10 s.
hand_over() {
  local code
  (cd "$music" && timeout 10 "$program" "$@") >>"$work/second.log" 2>&1
  code=$?
  expect 0 "$code" "a later start ($*) ended with 0"
}
name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.example.youyou_music 2>/dev/null | grep -q 'boolean true'
}
name_free() { ! name_owned; }
title() { playerctl -p youyou_music metadata xesam:title 2>/dev/null; }
title_is() { [[ "$(title)" == "$1" ]]; }

# 1. On the bus.
yy_case="session bus"
fresh_settings
start_player a.wav
first=$started
yy_poll 30 windows_are 1 || fail "the player did not show"
yy_poll 10 rows_are "$music/a.wav" || fail "its argument was not added: $(rows)"
yy_poll 10 title_is a.wav || fail "its argument does not play: '$(title)'"
echo "ok ($yy_case): a start's file is added and plays"

hand_over 专辑 "$music/b.wav" 专辑/notes.txt missing.mp3
expected="$music/a.wav
$music/专辑/a.WAV
$music/专辑/B.wav
$music/b.wav"
yy_poll 10 rows_are "$expected" || fail "rows: $(rows)"
echo "ok ($yy_case): the running player added the files"
yy_poll 10 title_is a.WAV || fail "the first added does not play: '$(title)'"
echo "ok ($yy_case): the first added plays"
expect 1 "$(windows)" "one window"

main=$(xdotool search --onlyvisible --name '^柚柚音乐$' | head -1)
xdotool mousemove --window "$main" 204 12 click 1
yy_poll 5 windows_are 0 || fail "the window did not go to the notification area"
hand_over
yy_poll 5 windows_are 1 || fail "a start without arguments did not bring the window back"
echo "ok ($yy_case): a start without arguments brought the window back"

kill -9 "$first"
wait "$first" 2>/dev/null
start_player
next=$started
yy_poll 30 windows_are 1 || fail "a start after the holder was killed did not run"
yy_poll 10 name_owned || fail "the new copy does not hold the name"
hand_over b.wav
yy_poll 10 rows_are "$expected
$music/b.wav" || fail "rows after the new holder took over: $(rows)"
echo "ok ($yy_case): a killed holder's claim passed to the next start"
kill "$next"
wait "$next" 2>/dev/null

# 2. A bus and a runtime folder, as on a desktop: the lock there decides,
#    the holder takes the name too, and a start that finds only the bus
#    hands over through it.
yy_case="bus and runtime folder"
export XDG_RUNTIME_DIR="$work/runtime-and-bus"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fresh_settings
start_player
first=$started
yy_poll 30 windows_are 1 || fail "the player did not show"
yy_poll 10 test -S "$XDG_RUNTIME_DIR/youyou-music.socket" || fail "no socket in the runtime folder"
yy_poll 10 name_owned || fail "the holder does not take the name"
hand_over a.wav
XDG_RUNTIME_DIR= hand_over b.wav
yy_poll 10 rows_are "$music/a.wav
$music/b.wav" || fail "rows: $(rows)"
expect 1 "$(windows)" "one window"
kill "$first"
wait "$first" 2>/dev/null
yy_poll 10 name_free || fail "the name stayed after the holder ended"

# 3. Without a bus: the socket in the runtime folder.
yy_case="local socket"
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fresh_settings
start_player
first=$started
yy_poll 30 windows_are 1 || fail "the player did not show"
yy_poll 10 test -S "$XDG_RUNTIME_DIR/youyou-music.socket" || fail "no socket in the runtime folder"
hand_over 专辑
yy_poll 10 rows_are "$music/专辑/a.WAV
$music/专辑/B.wav" || fail "rows: $(rows)"
expect 1 "$(windows)" "one window"

kill -9 "$first"
wait "$first" 2>/dev/null
[[ -S "$XDG_RUNTIME_DIR/youyou-music.socket" ]] || fail "the killed holder's socket is gone (nothing to test)"
start_player
next=$started
yy_poll 30 windows_are 1 || fail "a start after the holder was killed did not run"
hand_over a.wav
yy_poll 10 rows_are "$music/专辑/a.WAV
$music/专辑/B.wav
$music/a.wav" || fail "rows after the stale socket: $(rows)"
expect 1 "$(windows)" "one window after the stale socket"
main=$(xdotool search --onlyvisible --name '^柚柚音乐$' | head -1)
xdotool mousemove --window "$main" 225 10 click 1  # the close button
yy_poll 10 bash -c "! kill -0 $next 2>/dev/null" || fail "the close button did not end the program"
wait "$next"
expect 0 "$?" "exit code after the close button"
[[ ! -e "$XDG_RUNTIME_DIR/youyou-music.socket" ]] || fail "a closed holder left its socket"
echo "ok ($yy_case): a closed holder takes its socket away"

# 4. Neither: every start runs.
yy_case="no bus, no runtime folder"
unset XDG_RUNTIME_DIR
start_player
one=$started
yy_poll 30 windows_are 1 || fail "the first copy did not show"
start_player
two=$started
yy_poll 30 windows_are 2 || fail "the second copy did not run: $(windows) windows"
echo "ok ($yy_case): both copies run"
kill "$one" "$two"
wait "$one" "$two" 2>/dev/null
export DBUS_SESSION_BUS_ADDRESS="$bus"
echo "PASS"
