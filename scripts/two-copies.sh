#!/usr/bin/env bash
# Two running copies of the program add and delete playlist rows on one
# settings file at the same time, round after round; one of them runs on a
# disk whose flushes are slow, so each of its changes holds the settings
# file's lock longer than the other copy waits for it. After each round the
# file must hold every row that either copy added and neither deleted, each
# once, under the keys 1..n with "cici" n + 1. Counts the rows lost and the
# deleted rows that came back.
#
# usage: scripts/two-copies.sh [rounds] [build-dir] [flush-ms] [lock-wait-ms] [actions] [lock-name]
#   defaults: 100 rounds; build; flushes of 300 ms against a wait of 200 ms
#   (a change flushes twice, the new file and then its folder, and holds the
#   lock all the while): flushes of 3 s against the program's own wait of
#   2 s, ten times faster; 8 actions of each copy per round; and at the
#   lock file's name what a copy leaves there ("file"), or what someone
#   else put there instead: "link" (to a file elsewhere) or "folder".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-100}"
build="${2:-$root/build}"
flush="${3:-300}"
wait="${4:-200}"
actions="${5:-8}"
lock_name="${6:-file}"
copy="$build/tests/playlist/playlist_copy"
slow="$build/tests/playlist/libslow_fsync.so"
for f in "$copy" "$slow"; do
  [[ -e "$f" ]] || { echo "missing $f (build the project first)" >&2; exit 1; }
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
lost_total=0 back_total=0 bad_rounds=0
echo "two copies, $rounds rounds: flushes of the slow copy ${flush} ms, lock wait ${wait} ms, $actions actions each," \
  "at the lock file's name: $lock_name"
for round in $(seq 1 "$rounds"); do
  folder="$scratch/$round"
  mkdir -p "$folder"
  file="$folder/playlist.ylz"
  {
    printf '[配置]\r\n透明度=240\r\ncici=11\r\n[列表]\r\n'
    for k in $(seq 1 10); do printf '%s=start-%s.mp3\r\n' "$k" "$k"; done
  } | iconv -f UTF-8 -t GBK >"$file"
  case "$lock_name" in
    link) ln -s "$scratch/elsewhere" "$folder/.settings.lock" ;;
    folder) mkdir "$folder/.settings.lock" ;;
  esac
  "$copy" "$file" fast "$((round * 2))" "$actions" "$wait" >"$folder/fast.log" &
  fast=$!
  LD_PRELOAD="$slow" YY_SLOW_FSYNC_MS="$flush" "$copy" "$file" slow "$((round * 2 + 1))" "$actions" "$wait" \
    >"$folder/slow.log" &
  slow_pid=$!
  wait "$fast" "$slow_pid"
  result="$(python3 - "$file" "$folder/fast.log" "$folder/slow.log" <<'PY'
import sys
text = open(sys.argv[1], 'rb').read().decode('gbk')
section, rows, cici, lines = None, [], None, []
for line in text.split('\r\n'):
    if line.startswith('['):
        section = line
    elif '=' in line and section == '[列表]':
        lines.append(line.split('=', 1))
    elif line.startswith('cici=') and section == '[配置]':
        cici = int(line[5:])
expected = {'start-%d.mp3' % k for k in range(1, 11)}
deleted = set()
for log in sys.argv[2:]:
    for entry in open(log).read().split('\n'):
        if entry.startswith('+'):
            expected.add(entry[1:])
        elif entry.startswith('-'):
            deleted.add(entry[1:])
expected -= deleted
stored = [value for key, value in lines]
in_order = [key for key, value in lines] == [str(k) for k in range(1, len(lines) + 1)]
lost = len(expected - set(stored))
back = len(set(stored) - expected) + len(stored) - len(set(stored))
well_formed = in_order and cici == len(lines) + 1
print(lost, back, 'ok' if well_formed else 'keys-out-of-step', len(stored))
PY
)"
  read -r lost back form count <<<"$result"
  lost_total=$((lost_total + lost))
  back_total=$((back_total + back))
  if ((lost > 0 || back > 0)) || [[ $form != ok ]]; then bad_rounds=$((bad_rounds + 1)); fi
  printf 'round %3d: %3d rows stored, %d lost, %d back, keys %s\n' "$round" "$count" "$lost" "$back" "$form"
  if [[ $lock_name == link && -e "$scratch/elsewhere" ]]; then echo "written through the link" >&2; exit 1; fi
  rm -rf "$folder"
done
echo "rows lost in $rounds rounds: $lost_total; deleted rows back: $back_total; rounds with a fault: $bad_rounds"
((bad_rounds == 0))
