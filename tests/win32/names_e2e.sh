#!/usr/bin/env bash
# File names of every kind in the Windows program under Wine, as a user
# meets them:
#   1. the rows the desktop build stores for files of every name (the
#      settings file tests/support/names.ylz, its folder set to one holding
#      copies of the generated sounds under those names) load, and a click
#      on each row plays that very file (the media commands are traced);
#   2. a right click deletes the second Korean row, which code page 936
#      could not tell from the first, and nothing else: the other rows keep
#      their bytes;
#   3. a Korean name typed into the open dialog joins the list as itself;
#   4. a restart restores the rows, and the last one plays.
#
#   names_e2e.sh PROGRAM.exe MEDIA_DIR WINE_ROOT NAMES.ylz
set -uo pipefail
exe=$1 media=$2 root=$(realpath -m "$3") fixture=$4
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
yy_wine_display || { echo "FAIL: no virtual display"; exit 1; }
work=$(mktemp -d)
dir="$root/names-media"
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  yy_stop_xvfb
  rm -rf "$work" "$dir"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
stop() {
  echo "FAIL: $*"
  echo "[  FAILED  ] file names end to end"
  exit 1
}

# Copies of the generated sounds under the stored names.
rm -rf "$dir"
mkdir -p "$dir"
mapfile -t names < <(iconv -f gb18030 -t utf-8 "$fixture" | tr -d '\r' | sed -n 's|^[0-9]*=%FOLDER%/||p')
((${#names[@]} == 7)) || stop "the stored names did not read back (${names[*]})"
for name in "${names[@]}"; do cp "$media/sine.${name##*.}" "$dir/$name" || stop "cannot copy to $name"; done
folder="Z:${dir//\//\\}"
settings_dir=$(yy_wine_settings_dir)
settings="$settings_dir/播放列表.ylz"
mkdir -p "$settings_dir"
LC_ALL=C sed "s|%FOLDER%/|${folder//\\/\\\\}\\\\|" "$fixture" >"$settings"

# The stored rows, byte for byte, one a line.
rows() { LC_ALL=C sed -n 's/^[0-9][0-9]*=\(.*\)\r$/\1/p' "$1"; }
# A path as the MCI trace shows it: backslashes doubled, each character
# beyond ASCII as \XXXX of UTF-16.
traced() {
  printf '%s' "$1" | iconv -f utf-8 -t utf-16be | od -An -v -tu1 | tr -s ' \n' '  ' |
    awk '{for (i = 1; i < NF; i += 2) if ($i == 0 && $(i + 1) == 92) printf "\\\\";
          else if ($i == 0 && $(i + 1) < 128) printf "%c", $(i + 1); else printf "\\%02x%02x", $i, $(i + 1)}'
}
trace="$work/trace"
lines() { wc -l <"$trace"; }
# Whether the trace after line $1 opens the file $2 and then plays.
played_since() {
  tail -n +"$1" "$trace" | grep -a -F "mciSendStringW (L\"open \\\"$(traced "$2")\\\"" >/dev/null &&
    tail -n +"$1" "$trace" | grep -a -E 'mciSendStringW \(L"play yymedia[0-9]+ from' >/dev/null
}
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --class 'youyou-music' 2>/dev/null); do
    [[ "$(xwininfo -id "$id" 2>/dev/null | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}')" == 240x400 ]] &&
      { echo "$id"; return 0; }
  done
  return 1
}
start() {
  WINEDEBUG=trace+mci wine "$exe" >/dev/null 2>"$trace" &
  pid=$!
  main=$(yy_poll 60 main_window && main_window) || stop "the main window did not show"
  eval "$(xdotool getwindowgeometry --shell "$main")"
}
finish() {
  xdotool mousemove $((X + 225)) $((Y + 10)) click 1  # the close button
  yy_poll 10 yy_ended "$pid" || { fail "the program did not end"; kill "$pid"; }
  wait "$pid"
  pid=
}
# The list starts at (8, 112); rows are about 17 pixels high.
click_row() { xdotool mousemove $((X + 60)) $((Y + 112 + 17 * $1 + 8)) click "${2:-1}"; }
# Whether a click on row $1 plays the file $2 within 3 s. The list is made
# once the window has shown, so the first click may come before it: polled,
# a click is tried again (3 s apart, never a double-click).
plays_row() {
  local from
  from=$(lines)
  click_row "$1"
  yy_poll 3 played_since "$from" "$2"
}

# 1. Every row plays its own file.
start
for i in "${!names[@]}"; do
  sleep 0.6  # not a double-click with the click before
  yy_poll 15 plays_row "$i" "$folder\\${names[$i]}" || fail "row $((i + 1)) did not play ${names[$i]}"
done

# 2. The second Korean row goes, the others keep their bytes.
rows "$settings" >"$work/before"
sleep 0.6
click_row 2 3
sed 3d "$work/before" >"$work/expected"
deleted() { rows "$settings" | cmp -s - "$work/expected"; }
yy_poll 10 deleted || fail "the right click did not delete just row 3 (${names[2]})"

# 3. A Korean name typed into the open dialog.
xdotool mousemove $((X + 205)) $((Y + 66)) click 1  # the eject button
dialog() { xdotool search --onlyvisible --name '选择要播放的文件' 2>/dev/null | head -1; }
if yy_poll 20 dialog >/dev/null; then
  printf '%s\\%s\n' "$folder" "${names[1]}" | iconv -f utf-8 -t gb18030 >"$work/added"
  added() { rows "$settings" | tail -1 | cmp -s - "$work/added"; }
  for _ in 1 2 3; do
    sleep 0.5
    xdotool windowactivate --sync "$(dialog)" 2>/dev/null
    xdotool key Home shift+End BackSpace
    # The name slowly: a character beyond the keyboard's is typed by
    # remapping a key, which a quick succession can lose.
    xdotool type --delay 20 "$folder\\"
    xdotool type --delay 200 "${names[1]}"
    xdotool key Return
    yy_poll 5 added && break
    dialog >/dev/null || break
  done
  added || fail "the name typed into the dialog was not added as itself (last row: $(rows "$settings" | tail -1 | iconv -f gb18030 -t utf-8))"
else
  fail "the open dialog did not appear"
fi
finish

# 4. After a restart the rows are back and the last one plays.
count=$(rows "$settings" | wc -l)
start
yy_poll 15 plays_row $((count - 1)) "$folder\\${names[1]}" || fail "after a restart the last row did not play ${names[1]}"
import -window root "$work/names.png" 2>/dev/null
finish

if ((status == 0)); then
  echo "[  PASSED  ] 4 tests."
else
  echo "[  FAILED  ] file names end to end"
fi
exit $status
