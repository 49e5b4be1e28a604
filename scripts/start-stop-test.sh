#!/usr/bin/env bash
# Starts and stops the program many times on a busy machine, the way a
# desktop does, and reports every start or stop that did not end as it
# should, with what the crash log says about it. Each round, in turn:
#   early     SIGTERM at a random moment in the first 1.5 s of a start
#   shown     SIGTERM once the window shows
#   playing   a click on a row, then SIGTERM 0.2 to 3 s into the song
#   closed    a click on a row, then the close button 0.2 to 3 s later
#   next      a click on a row, two presses of ▶▶ 0.2 to 1 s apart, then
#             SIGTERM
# A SIGTERM must end the program with that signal, the close button with
# 0, each within 10 s; anything else (another signal, a hang) is a finding.
# The program runs on a virtual display with openbox and a notification area, on
# a session bus of its own, while `hogs` busy loops keep the processors busy.
# With `server` (the default where PulseAudio is installed) it plays through
# a private PulseAudio server; with `none`, with no server running, as a
# desktop's packages without their session (the player finds no server and
# plays into ALSA's default, or a null output).
#
# usage: scripts/start-stop-test.sh [rounds] [build-dir] [hogs] [server|none]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-300}"
build="$(realpath "${2:-$root/build}")"
hogs="${3:-2}"
server="${4:-server}"
built="$build/backends/qt"
[[ -x "$built/youyou-music" ]] || { echo "missing $built/youyou-music (build the project first)" >&2; exit 1; }

# A session bus of its own, as a desktop has.
if [[ -z "${YY_START_STOP_BUS:-}" ]]; then
  YY_START_STOP_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=xvfb.sh
source "$root/scripts/xvfb.sh"
# shellcheck source=sound_server.sh
source "$root/scripts/sound_server.sh"

work="$(mktemp -d)"
pid= hog_pids=() helper_pids=()
cleanup() {
  local p
  [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  for p in "${hog_pids[@]}" "${helper_pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  yy_stop_sound_server
  yy_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -c 0

yy_start_xvfb || { echo "cannot start Xvfb" >&2; exit 1; }
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
yy_start_openbox "$work/openbox.log" && helper_pids+=("$YY_WM_PID")
trayer --edge top --align right --widthtype pixel --width 100 >/dev/null 2>&1 &
helper_pids+=($!)
if [[ $server == server ]] && yy_start_sound_server "$work/sound"; then
  helper_pids+=("$YY_SOUND_SERVER_PID")
  sound="a private PulseAudio server"
else
  sound="no sound server"
  # Nothing of the machine's own: a runtime folder without a server in it.
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# The program and its audio module, copied: a build meanwhile changes nothing.
mkdir -p "$work/bin"
cp "$built/youyou-music" "$built/youyou-music-audio.so" "$work/bin/"
program="$work/bin/youyou-music"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/柚柚音乐" "$work/music"
for f in a:20 b:3 c:20; do
  sox -n -r 44100 -c 2 "$work/music/${f%:*}.wav" synth "${f#*:}" sine 440 vol 0.05
done
settings="$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"
write_settings() {
  { printf '[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=2\r\ncici=4\r\n[列表]\r\n'
    printf '1=%s\r\n2=%s\r\n3=%s\r\n' "$work/music/a.wav" "$work/music/b.wav" "$work/music/c.wav"
  } | iconv -f UTF-8 -t GB18030 >"$settings"
}

for ((i = 0; i < hogs; ++i)); do
  (while :; do :; done) &
  hog_pids+=($!)
done

main_window() { xdotool search --onlyvisible --name '^柚柚音乐$' 2>/dev/null | head -1; }
shown() { [[ -n $(main_window) ]]; }
pause() { sleep "$(awk -v a="$1" -v b="$2" -v r="$RANDOM" 'BEGIN { printf "%.2f", a + (b - a) * r / 32767 }')"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1 2>/dev/null; }

declare -A count=() findings=()
log="$XDG_STATE_HOME/柚柚音乐/crash.log"
echo "$rounds rounds, $hogs busy loops, $sound; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; ++round)); do
  kinds=(early shown playing closed next)
  kind=${kinds[round % ${#kinds[@]}]}
  count[$kind]=$((${count[$kind]:-0} + 1))
  write_settings
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  expected=143  # 128 + SIGTERM
  if [[ $kind == early ]]; then
    pause 0 1.5
  else
    yy_poll 30 shown || { findings[$round]="$kind: the window did not show"; }
    window=$(main_window)
    if [[ $kind != shown ]]; then
      click "$window" 60 120  # the first row: the player (and the media framework) loads
      yy_poll 10 grep -q libgstreamer "/proc/$pid/maps" || findings[$round]="$kind: the click played nothing"
    fi
    case $kind in
      playing) pause 0.2 3 ;;
      closed) pause 0.2 3; click "$window" 228 12; expected=0 ;;
      next) pause 0.2 1; click "$window" 160 64; pause 0.2 1; click "$window" 160 64 ;;
    esac
  fi
  [[ $expected == 143 ]] && kill -TERM "$pid" 2>/dev/null
  if yy_poll 10 bash -c "! kill -0 $pid 2>/dev/null"; then
    wait "$pid"
    status=$?
    ((status == expected)) || findings[$round]="$kind: exit status $status, expected $expected"
  else
    findings[$round]="$kind: still running 10 s after it was told to stop"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=
  if [[ -s $log ]]; then
    findings[$round]="${findings[$round]:-$kind: a crash record} (crash log below)"
    { echo "--- round $round ($kind)"; cat "$log"; sed 's/^/  stderr: /' "$work/program.log"; } >>"$work/records.txt"
    rm -f "$log"
  fi
  [[ -n ${findings[$round]:-} ]] && echo "round $round: ${findings[$round]}"
  ((round % 50 == 0)) && echo "$round rounds, ${#findings[@]} findings; load average $(cut -d' ' -f1-3 /proc/loadavg)"
done

for kind in "${!count[@]}"; do printf '%-8s %d rounds\n' "$kind" "${count[$kind]}"; done
if ((${#findings[@]} == 0)); then
  echo "no findings in $rounds rounds"
  exit 0
fi
echo "${#findings[@]} findings in $rounds rounds"
[[ -f "$work/records.txt" ]] && cat "$work/records.txt"
exit 1
