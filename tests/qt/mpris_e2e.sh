#!/usr/bin/env bash
# End to end with a real media-player client: playerctl (and dbus-send for
# what playerctl does not ask) drive the real program on a virtual display
# with a window manager and a notification area, on a private session bus.
#
# usage: mpris_e2e.sh path/to/youyou-music
set -uo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"
# shellcheck source=../../scripts/sound_server.sh
source "$here/../../scripts/sound_server.sh"

# Never the desktop's own bus: the script runs itself on a bus of its own.
if [[ -z "${YY_MPRIS_E2E_BUS:-}" ]]; then
  YY_MPRIS_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  yy_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.log; do [[ -f "$f" ]] && sed "s|^|  $(basename "$f"): |" "$f" >&2; done
  exit 1
}
name=youyou_music
pc() { playerctl -p "$name" "$@" 2>>"$work/playerctl.log"; }
bus_call() {  # destination interface.method [args...]
  local dest=$1 method=$2; shift 2
  dbus-send --session --print-reply --dest="$dest" /org/mpris/MediaPlayer2 "$method" "$@"
}
expect() {  # what actual description
  [[ "$2" == "$1" ]] || fail "$3: got '$2', expected '$1'"
  echo "ok: $3 = $1"
}

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
if command -v openbox >/dev/null; then
  yy_start_openbox "$work/openbox.log" || fail "openbox did not start"
  pids+=("$YY_WM_PID")
fi
if command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype pixel --width 100 >"$work/trayer.log" 2>&1 & pids+=($!)
fi

# A restored start: three files in the list, volume 100, play mode 4.
mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐" "$work/music"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
yy_no_real_mixer "$HOME"  # the volume is set over the bus
for f in a:30 b:20 c:20; do
  sox -n -r 44100 -c 2 "$work/music/${f%:*}.wav" synth "${f#*:}" sine 440 vol 0.05 || fail "sox"
done
settings="$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"
{
  printf '[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=4\r\n[列表]\r\n'
  printf '1=%s\r\n2=%s\r\n3=%s\r\n' "$work/music/a.wav" "$work/music/b.wav" "$work/music/c.wav"
} | iconv -f UTF-8 -t GB18030 >"$settings"

"$program" >"$work/program.log" 2>&1 &
pid=$!; pids+=("$pid")
yy_poll 30 bash -c "playerctl -l 2>/dev/null | grep -qx $name" || fail "the player did not appear on the bus"
main=$(xdotool search --onlyvisible --name '^柚柚音乐$' | head -1)
[[ -n "$main" ]] || fail "no main window"

identity=$(bus_call "org.mpris.MediaPlayer2.$name" org.freedesktop.DBus.Properties.Get \
  string:org.mpris.MediaPlayer2 string:Identity | sed -n 's/.*variant *string "\(.*\)"/\1/p')
expect "柚柚音乐" "$identity" "Identity"
entry=$(bus_call "org.mpris.MediaPlayer2.$name" org.freedesktop.DBus.Properties.Get \
  string:org.mpris.MediaPlayer2 string:DesktopEntry | sed -n 's/.*variant *string "\(.*\)"/\1/p')
expect "youyou-music" "$entry" "DesktopEntry"
expect "Stopped" "$(pc status)" "status before anything plays"

# Every status change arrives as a signal: playerctl --follow prints it,
# after the status it found when it began to listen.
playerctl -p "$name" --follow status >"$work/follow.txt" 2>/dev/null & pids+=($!)
yy_poll 5 grep -qx Stopped "$work/follow.txt" || fail "playerctl does not follow the status"

pc next
expect "Playing" "$(pc status)" "status after next"
expect "a.wav" "$(pc metadata xesam:title)" "title"
expect "file://$work/music/a.wav" "$(pc metadata xesam:url)" "url"
expect "30000000" "$(pc metadata mpris:length)" "length in microseconds"
pc play-pause
yy_poll 5 grep -qx Paused "$work/follow.txt" || fail "no signal for the pause: $(cat "$work/follow.txt")"
expect "Paused" "$(pc status)" "status after play-pause"
pc play-pause
expect "Playing" "$(pc status)" "status after a second play-pause"
pc next
expect "b.wav" "$(pc metadata xesam:title)" "title after next"
pc previous
expect "a.wav" "$(pc metadata xesam:title)" "title after previous"

pc volume 0.5
expect "0.500000" "$(pc volume)" "volume"
stored=$(iconv -f GB18030 -t UTF-8 "$settings" | tr -d '\r' | sed -n 's/^音量=//p')
expect "350" "$stored" "volume slider position stored"

# Hidden to the notification area by its button, raised by the bus.
xdotool mousemove --window "$main" 204 12 click 1
yy_poll 5 bash -c "! xdotool search --onlyvisible --name '^柚柚音乐$' >/dev/null" || fail "the window did not hide"
bus_call "org.mpris.MediaPlayer2.$name" org.mpris.MediaPlayer2.Raise >/dev/null || fail "Raise"
yy_poll 5 xdotool search --onlyvisible --name '^柚柚音乐$' >/dev/null || fail "Raise did not show the window"
echo "ok: raised out of the notification area"

# OpenUri adds a local file as a start's argument would and plays it; other
# addresses are refused with a reason.
sox -n -r 44100 -c 2 "$work/music/新.wav" synth 20 sine 440 vol 0.05 || fail "sox"
bus_call "org.mpris.MediaPlayer2.$name" org.mpris.MediaPlayer2.Player.OpenUri \
  string:"file://$work/music/%E6%96%B0.wav" >/dev/null || fail "OpenUri"
expect "新.wav" "$(pc metadata xesam:title)" "title after OpenUri"
rows=$(iconv -f GB18030 -t UTF-8 "$settings" | tr -d '\r' | sed -n 's/^4=//p')
expect "$work/music/新.wav" "$rows" "row 4 stored after OpenUri"
refused=$(bus_call "org.mpris.MediaPlayer2.$name" org.mpris.MediaPlayer2.Player.OpenUri \
  string:"https://example.com/a.mp3" 2>&1)
[[ $refused == *org.freedesktop.DBus.Error.NotSupported* ]] || fail "a web address was not refused: $refused"
echo "ok: a web address is refused"

# Calls that expect no reply: a method call marked so, and what dbus-send
# sends without --print-reply (a signal to the player), as key-binding
# scripts send them.
quiet() { dbus-send --session "$@" --dest="org.mpris.MediaPlayer2.$name" /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Player.PlayPause; }
quiet --type=method_call || fail "PlayPause without a reply"
yy_poll 5 bash -c "[[ \$(playerctl -p $name status 2>/dev/null) == Paused ]]" || fail "PlayPause without a reply did nothing"
echo "ok: PlayPause as a call without a reply"
quiet || fail "PlayPause as a signal"
yy_poll 5 bash -c "[[ \$(playerctl -p $name status 2>/dev/null) == Playing ]]" || fail "PlayPause as a signal did nothing"
echo "ok: PlayPause as dbus-send sends it without --print-reply"

# A second start hands over to the running player and ends.
"$program" >"$work/second.log" 2>&1
expect 0 "$?" "a second start's exit code"
[[ -z $(playerctl -l 2>/dev/null | grep -v "^$name\$") ]] || fail "a second player is on the bus: $(playerctl -l | tr '\n' ' ')"
expect "Playing" "$(pc status)" "the first copy plays on"

# Quit as dbus-send sends it without --print-reply closes the program as
# the close button does.
dbus-send --session --dest="org.mpris.MediaPlayer2.$name" /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit ||
  fail "Quit"
yy_poll 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "the program did not quit"
wait "$pid"; expect 0 "$?" "exit code after Quit"
echo "PASS"
