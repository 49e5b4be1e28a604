#!/usr/bin/env bash
# One player per desktop session in the Windows program under Wine:
#   1. a start given a file adds it and plays it (the media commands are
#      traced);
#   2. a second start given a folder (relative to its own folder) and a
#      file whose name code page 936 lacks ends at once with 0 and shows no
#      window; the running player adds the files (the folder's in name
#      order, only the four types) and plays the first of them;
#   3. with the window in the notification area, a start without arguments
#      brings it back;
#   4. a holder killed outright does not keep the next start from running,
#      and a start after that hands over to the new one.
# The rows arriving in the running player's settings file prove that the
# later starts ran.
#
#   instance_e2e.sh PROGRAM.exe MEDIA_DIR WINE_ROOT
set -uo pipefail
exe=$(realpath "$1") media=$2 root=$(realpath -m "$3")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
yy_wine_display || { echo "FAIL: no virtual display"; exit 1; }
dir="$root/instance-media"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  yy_stop_xvfb
  rm -rf "$dir"
}
trap cleanup EXIT
stop() {
  echo "FAIL: $*"
  echo "[  FAILED  ] one player per desktop session"
  exit 1
}
ok() { echo "ok: $*"; }

# The music: 专辑\ holds two sounds and a text; 한글.mp3 is a name outside GBK.
rm -rf "$dir"
mkdir -p "$dir/专辑"
cp "$media/sine.mp3" "$dir/a.mp3"
cp "$media/sine.wav" "$dir/专辑/B.wav"
cp "$media/sine.aac" "$dir/专辑/a.AAC"
echo "not music" >"$dir/专辑/notes.txt"
cp "$media/sine.wma" "$dir/한글.wma"
win() { printf 'Z:%s' "${1//\//\\}"; }

settings_dir=$(yy_wine_settings_dir)
settings="$settings_dir/播放列表.ylz"
rm -rf "$settings_dir"
mkdir -p "$settings_dir"
printf '[配置]\r\n透明度=240\r\n播放模式=3\r\ncici=1\r\n' | iconv -f utf-8 -t gbk >"$settings"
# The stored rows, one a line, in UTF-8.
rows() { iconv -f gb18030 -t utf-8 "$settings" | tr -d '\r' | sed -n '/^\[列表\]/,/^\[/s/^[0-9]*=//p'; }
rows_are() { [[ "$(rows)" == "$1" ]]; }
# The main windows shown: 240 pixels wide.
main_windows() {
  local id n=0
  for id in $(xdotool search --onlyvisible --name '柚柚音乐' 2>/dev/null); do
    [[ $(xdotool getwindowgeometry "$id" 2>/dev/null | grep -o 'Geometry: [0-9]*' | grep -o '[0-9]*$') == 240 ]] &&
      n=$((n + 1))
  done
  echo $n
}
windows_are() { [[ "$(main_windows)" == "$1" ]]; }
trace="$root/instance-trace"
# A copy in the background, traced: its pid in $started.
start_player() {
  (cd "$dir" && WINEDEBUG=trace+mci exec wine "$exe" "$@") >/dev/null 2>"$trace" &
  started=$!
  pids+=("$started")
}
# Whether the trace opens a file named $1 (ASCII) and plays it.
plays() {
  grep -a -F "$1" "$trace" | grep -a -q 'mciSendStringW (L"open' &&
    grep -a -q -E 'mciSendStringW \(L"play yymedia[0-9]+ from' "$trace"
}
# A later start in the music folder: must end with 0 within 20 s, no window shown.
hand_over() {
  local code
  (cd "$dir" && timeout 20 wine "$exe" "$@") >/dev/null 2>&1
  code=$?
  [[ $code == 0 ]] || stop "a later start ($*) ended with $code"
  ok "a later start ($*) ended with 0"
}

# 1.
start_player a.mp3
first=$started
yy_poll 60 windows_are 1 || stop "the player did not show"
yy_poll 20 rows_are "$(win "$dir/a.mp3")" || stop "its argument was not added: $(rows)"
yy_poll 20 plays 'a.mp3' || stop "its argument does not play"
ok "a start's file is added and plays"

# 2.
lines=$(wc -l <"$trace")
hand_over 专辑 "$(win "$dir/한글.wma")"
expected="$(win "$dir/a.mp3")
$(win "$dir/专辑/a.AAC")
$(win "$dir/专辑/B.wav")
$(win "$dir/한글.wma")"
yy_poll 20 rows_are "$expected" || stop "rows: $(rows)"
ok "the running player added the files, 한글.wma as itself"
since() { tail -n +"$lines" "$trace" | grep -a -q -F "a.AAC" && tail -n +"$lines" "$trace" | grep -a -q 'L"play yymedia'; }
yy_poll 20 since || stop "the first added (专辑\\a.AAC) does not play"
ok "the first added plays"
windows_are 1 || stop "$(main_windows) main windows"
ok "one main window"

# 3. The hide button (top right, left of the close button).
main=$(xdotool search --onlyvisible --name '柚柚音乐' | head -1)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 204)) $((Y + 12)) click 1
yy_poll 10 windows_are 0 || stop "the window did not go to the notification area"
hand_over
yy_poll 10 windows_are 1 || stop "a start without arguments did not bring the window back"
ok "a start without arguments brought the window back"

# 4.
kill -9 "$first"
wait "$first" 2>/dev/null
yy_poll 20 windows_are 0 || stop "the killed copy's window stayed"
start_player
yy_poll 60 windows_are 1 || stop "a start after the holder was killed did not run"
hand_over a.mp3
yy_poll 20 rows_are "$expected
$(win "$dir/a.mp3")" || stop "rows after the new holder took over: $(rows)"
windows_are 1 || stop "$(main_windows) main windows after the new holder took over"
ok "a killed holder's claim passed to the next start"

echo "[  PASSED  ] 4 tests."
