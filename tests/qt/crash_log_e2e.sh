#!/usr/bin/env bash
# End to end on a virtual display: the real program, made to crash, leaves
# its reason in the crash log and dies of the signal, and its settings file
# is not touched on the way:
#   1. SIGABRT from outside while a song plays: the log under
#      $XDG_STATE_HOME names the signal, its sender, the version and the
#      program's frames;
#   2. SIGSEGV without XDG_STATE_HOME: the log under ~/.local/state;
#   3. no display to start on: the toolkit's fatal message is in the log.
#
# usage: crash_log_e2e.sh path/to/youyou-music VERSION
set -uo pipefail
program="$1" version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
unset DBUS_SESSION_BUS_ADDRESS
ulimit -c 0  # no core files left behind
mkdir -p "$HOME" "$XDG_CONFIG_HOME/柚柚音乐" "$work/music"
sox -n -r 44100 -c 2 "$work/music/a.wav" synth 30 sine 440 vol 0.05 || fail "sox"
settings="$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"
{ printf '[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=2\r\n[列表]\r\n1=%s\r\n' "$work/music/a.wav"; } |
  iconv -f UTF-8 -t GB18030 >"$settings"

shown() { xdotool search --onlyvisible --name '^柚柚音乐$' >/dev/null 2>&1; }
# Starts the program, waits for its window; $1 is the case's name.
start() {
  yy_case=$1
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  yy_poll 30 shown || fail "the main window did not show"
}
# Sends signal $1 (to the process: any of its threads may take it), waits
# for the end; the exit status must be death by it.
crash_with() {
  cp "$settings" "$work/settings.before"
  kill -s "$1" "$pid"
  wait "$pid"
  local status=$? expected=$((128 + $(kill -l "$1")))
  pid=
  ((status == expected)) || fail "exit status $status, expected $expected (killed by SIG$1)"
  cmp -s "$settings" "$work/settings.before" || fail "the settings file changed in the crash"
}
# The log $1 must hold a line matching each further argument.
expect_log() {
  local log=$1 pattern
  shift
  [[ -s $log ]] || fail "no crash log at $log"
  for pattern in "$@"; do
    grep -Eq -- "$pattern" "$log" || { sed 's/^/  log: /' "$log" >&2; fail "no line '$pattern' in the log"; }
  done
}

start "SIGABRT while playing"
main=$(xdotool search --onlyvisible --name '^柚柚音乐$' | head -1)
xdotool mousemove --window "$main" 60 120 click 1  # the first row
# The player (and the media framework with it) loads at the first play.
yy_poll 20 grep -q libgstreamer "/proc/$pid/maps" || fail "the click on the first row played nothing"
crash_with ABRT
log="$XDG_STATE_HOME/柚柚音乐/crash.log"
expect_log "$log" "^=== [0-9-]{10} [0-9:]{8} UTC  柚柚音乐 $version  process [0-9]+, thread [0-9]+( \(main\))?$" \
  "^Reason: SIGABRT \(aborted\), sent by process $$\$" '^Backtrace:$' 'youyou-music\(\+0x[0-9a-f]+\)'
echo "ok: SIGABRT while playing"

unset XDG_STATE_HOME
start "SIGSEGV, no XDG_STATE_HOME"
crash_with SEGV
expect_log "$HOME/.local/state/柚柚音乐/crash.log" "^Reason: SIGSEGV \(invalid memory access\), sent by process $$\$"
echo "ok: SIGSEGV, log under ~/.local/state"

yy_case="no display"
rm -rf "$HOME/.local/state"
DISPLAY=:31999 "$program" >"$work/program.log" 2>&1
status=$?
((status == 134)) || fail "exit status $status without a display, expected 134 (SIGABRT)"
expect_log "$HOME/.local/state/柚柚音乐/crash.log" "^Reason: SIGABRT \(aborted\)" '^Last messages:$' \
  '^  [0-9:]{8} .*could not connect to display :31999' '^  [0-9:]{8} .*no Qt platform plugin could be initialized'
echo "ok: no display, the toolkit's fatal message kept"
echo "PASS"
