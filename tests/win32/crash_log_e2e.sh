#!/usr/bin/env bash
# The Windows program's crash log under Wine:
#   1. a probe that installs it crashes in each way (an invalid memory
#      access, a division by zero, an abort, an exception nobody catches):
#      each leaves its record in %LOCALAPPDATA%\柚柚音乐\crash.log, with the
#      reason, the time, the version and a backtrace through the probe, and
#      ends with the exception's code (3 for an abort);
#   2. a log over 64 KiB keeps its last 64 KiB, in whole records;
#   3. the real program, made to fault from outside while it runs (a thread
#      started in it at address 0x10), leaves its record and ends, its
#      settings file untouched.
# Every program run must say that it ran: Wine without its 32-bit half exits
# 0 having run nothing.
#
#   crash_log_e2e.sh PROGRAM.exe PROBE.exe INJECTOR.exe WINE_ROOT VERSION
set -uo pipefail
exe=$1 probe=$2 injector=$3 root=$(realpath -m "$4") version=$5
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
yy_wine_display || { echo "FAIL: no virtual display"; exit 1; }
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  yy_stop_xvfb
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/柚柚音乐"
log="$folder/crash.log"
header="^=== [0-9-]{10} [0-9:]{8} UTC  柚柚音乐 $version  process [0-9]+, thread [0-9]+"
record() {  # what the log says, for a failure
  sed 's/^/  log: /' "$log" 2>/dev/null
}

# 1. Each way of crashing.
while read -r kind code reason; do
  rm -rf "$folder"
  said=$(wine "$probe" "$kind" 2>/dev/null)
  got=$?
  if [[ $said != *"crash probe: $kind"* ]]; then fail "$kind: the probe did not run (it said '$said')"; continue; fi
  [[ $said != *"still running"* ]] || fail "$kind: the probe did not crash"
  ((got == code)) || fail "$kind: exit code $got, expected $code"
  if [[ ! -s $log ]]; then fail "$kind: no crash log at $log"; continue; fi
  grep -Eq "$header \(main\)$" "$log" || { record; fail "$kind: no record's first line"; }
  grep -Eq "^Reason: $reason$" "$log" || { record; fail "$kind: not the reason expected"; }
  frames=$(sed -n '/^Backtrace:$/,/^$/p' "$log" | grep -c '^  win32_crash_probe\.exe+0x')
  ((frames >= 2)) || { record; fail "$kind: $frames of the probe's frames in the backtrace"; }
  [[ $(tail -c 2 "$log" | od -An -c | tr -d ' ') == '\n\n' ]] || fail "$kind: not one whole record"
  echo "ok: $kind"
done <<'CASES'
access 5 access violation \(0xc0000005\) at win32_crash_probe\.exe\+0x[0-9a-f]+, writing 0x10
divide 148 integer division by zero \(0xc0000094\) at win32_crash_probe\.exe\+0x[0-9a-f]+
abort 3 abort
exception 3 abort
CASES
grep -Eq '^  [0-9:]{8} uncaught exception: the playlist went away$' "$log" ||
  { record; fail "exception: its text is not in the log"; }

# 2. The last 64 KiB, in whole records.
old_records() {  # from number $1 to the last, 2499
  local i
  for i in $(seq "$1" 2499); do printf '=== old record %d\nReason: a test\nBacktrace:\nframe\nframe\n\n' "$i"; done
}
rm -rf "$folder"
mkdir -p "$folder"
old_records 0 >"$log"
said=$(wine "$probe" abort 2>/dev/null)
[[ $said == *"crash probe: abort"* ]] || fail "the probe did not run for the long log"
size=$(stat -c %s "$log")
((size <= 65536 && size > 65536 - 512)) || fail "the long log kept $size bytes"
first=$(head -n 1 "$log" | sed -n 's/^=== old record \([0-9]*\)$/\1/p')
if [[ -n $first ]]; then
  old_records "$first" >"$root/kept.expected"
  cmp -s -n "$(stat -c %s "$root/kept.expected")" "$log" "$root/kept.expected" ||
    fail "the newest old records were not kept whole"
  rm -f "$root/kept.expected"
else
  fail "the long log does not start with a whole record"
fi
[[ $(grep -c '^Reason: abort$' "$log") == 1 ]] || fail "the new record is not in the long log"
[[ ! -e "$log.kept" ]] || fail "the kept part was left beside the log"
echo "ok: the last 64 KiB ($size bytes, from old record $first)"

# 3. The real program, faulted while it runs.
rm -rf "$folder"
settings_dir=$(yy_wine_settings_dir)
mkdir -p "$settings_dir"
settings="$settings_dir/播放列表.ylz"
printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n' |
  iconv -f utf-8 -t gbk >"$settings"
cp "$settings" "$root/settings.before"
wine "$exe" >/dev/null 2>&1 &
pid=$!
shown() { xdotool search --onlyvisible --name '^柚柚音乐$' >/dev/null 2>&1; }
if yy_poll 60 shown; then
  said=$(wine "$injector" 2>/dev/null)
  [[ $said == *"fault injector: faulted process"* ]] || fail "the injector did not run or failed: '$said'"
  yy_poll 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "the faulted program did not end"
  wait "$pid"
  got=$?
  pid=
  ((got == 5)) || fail "the faulted program's exit code $got, expected 5 (0xc0000005)"
  if [[ -s $log ]]; then
    grep -Eq "$header$" "$log" || { record; fail "the program's record has no first line (of a thread of its own)"; }
    grep -Eq '^Reason: access violation \(0xc0000005\) at 0x10, executing 0x10$' "$log" ||
      { record; fail "the program's record does not name the fault"; }
    echo "ok: the real program faulted from outside"
  else
    fail "the real program left no crash log"
  fi
  cmp -s "$settings" "$root/settings.before" || fail "the settings file changed in the crash"
else
  fail "the main window did not show"
fi
rm -f "$root/settings.before"

if ((status == 0)); then
  echo "[  PASSED  ] the crash log under Wine."
else
  echo "[  FAILED  ] the crash log under Wine"
fi
exit $status
