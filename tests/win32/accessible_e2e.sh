#!/usr/bin/env bash
# The Windows program as a screen reader meets it, under Wine on a virtual
# display: the program starts with two stored rows, and accessible_probe.exe
# (another process, run by run-under-wine.sh, which fails unless the probe
# reported a passed run) reads and drives it through MSAA. Then the volume
# the probe set over MSAA must be in the settings file, and the program must
# close with 0.
#
#   accessible_e2e.sh PROGRAM.exe PROBE.exe MEDIA_DIR WINE_ROOT
set -uo pipefail
exe=$1 probe=$2 media=$3 root=$(realpath -m "$4")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
yy_wine_display || { echo "FAIL: no virtual display"; exit 1; }
pid=
log=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  yy_stop_xvfb
  [[ -n $log ]] && rm -f "$log"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

settings_dir=$(yy_wine_settings_dir)
settings="$settings_dir/播放列表.ylz"
rm -rf "$settings_dir"
mkdir -p "$settings_dir"
win_media="Z:${media//\//\\}"
printf '[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=3\r\n[列表]\r\n1=%s\\sine.wav\r\n2=%s\\sine.mp3\r\n' \
  "$win_media" "$win_media" | iconv -f utf-8 -t gbk >"$settings"

log=$(mktemp)
wine "$exe" >"$log" 2>&1 &
pid=$!
shown() { xdotool search --onlyvisible --name '柚柚音乐' >/dev/null 2>&1; }
yy_poll 60 shown || fail "the main window did not appear: $(cat "$log")"
bash "$here/run-under-wine.sh" "$root" "$probe" || fail "the probe: $(cat "$log")"

stored() { iconv -f gbk -t utf-8 "$settings" | tr -d '\r' | sed -n "s/^$1=//p"; }
yy_poll 5 bash -c "[[ \$(iconv -f gbk -t utf-8 '$settings' | tr -d '\r' | sed -n 's/^音量=//p') == 350 ]]" ||
  fail "音量 is stored as '$(stored 音量)', not 350"
echo "ok: 音量=350, set over MSAA"

# Esc on the window closes it, as ever.
main=$(xdotool search --onlyvisible --name '柚柚音乐' 2>/dev/null | head -1)
[[ -n $main ]] || fail "the main window is gone"
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --window "$main" Escape
yy_poll 15 bash -c "! kill -0 $pid 2>/dev/null" || fail "Esc did not close the program"
wait "$pid"
code=$?
pid=
[[ $code == 0 ]] || fail "exit code $code"
echo "[  PASSED  ] 2 tests."
