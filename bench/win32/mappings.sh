#!/usr/bin/env bash
# Where the Windows program's memory under Wine lies, against a bare Win32
# window: each one started under the same conditions as in startup.sh (a
# warm Wine server and desktop, the stored three-row playlist), left to
# settle, then its resident memory summed per mapping of /proc/PID/smaps
# (each library, font file and the program's own file by name; the rest as
# [anonymous] and [heap]). Prints the mappings where the two differ by 64 KiB
# or more, largest extra first, and the totals.
#
# Further executables (another build, say before a change) get a column of
# their own. With the sound drivers left out of the prefix's reach, the
# difference the mixer's stack makes shows:
#   WINEDLLOVERRIDES='mscoree,mshtml,winealsa.drv,winepulse.drv=' bash bench/win32/mappings.sh build-win32
#
#   bash bench/win32/mappings.sh BUILD_DIR [OTHER.exe ...]   (BUILD_DIR: build-win32)
set -uo pipefail
others=()
for other in "${@:2}"; do others+=("$(realpath "$other")"); done
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "$1"
program="$build/backends/win32/youyou-music.exe" bare="$build/bench/win32/bare_window.exe"
yy_bench_rows
wineserver -p
yy_bench_keep_desktop

# Starts $2, waits for its window named like $1, lets it settle, and writes
# the resident KiB per mapping of the process to $3 ("KiB<TAB>name").
weigh() {
  local name=$1 exe=$2 out=$3 pid
  # Not holding the keeper's pipe: a desktop process it starts would keep
  # the keeper waiting after the end.
  wine "$exe" >/dev/null 2>&1 3>&- &
  pid=$!
  yy_poll 30 xdotool search --onlyvisible --name "$name" >/dev/null ||
    echo "mappings: no window of $exe" >&2
  sleep 3  # as startup.sh: memory once the window has settled
  awk -v exe="$exe" '
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6; for (i = 7; i <= NF; i++) name = name " " $i
                              if (name == "") name = "[anonymous]"; if (name == exe) name = "(the program file)" }
    /^Rss:/ { kib[name] += $2 }
    END { for (n in kib) printf "%d\t%s\n", kib[n], n }' "/proc/$pid/smaps" >"$out"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  while xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; do sleep 0.05; done
}

weigh '^bare$' "$bare" "$work/warm-up"  # the desktop's first window costs it more
weigh '^bare$' "$bare" "$work/0"
columns=("bare window")
programs=("$program" "${others[@]}")
for i in "${!programs[@]}"; do
  weigh '^柚柚音乐$' "${programs[$i]}" "$work/$((i + 1))"
  columns+=("${programs[$i]}")
done
for i in "${!columns[@]}"; do echo "column $((i + 1)): ${columns[$i]}"; done
echo "resident KiB per mapping after settling; rows where column 2 and the bare window differ by 64 KiB or more"
python3 - "$work" "${#columns[@]}" <<'EOF'
import os, sys
work, n = sys.argv[1], int(sys.argv[2])
tables = []
for i in range(n):
    t = {}
    for line in open(os.path.join(work, str(i))):
        kib, name = line.rstrip("\n").split("\t", 1)
        t[name] = int(kib)
    tables.append(t)
names = set().union(*tables)
extra = lambda name: tables[1].get(name, 0) - tables[0].get(name, 0)
print("%8s " * n % tuple("col %d" % (i + 1) for i in range(n)) + "  extra  mapping")
for name in sorted(names, key=lambda m: -extra(m)):
    if abs(extra(name)) >= 64:
        print("%8d " * n % tuple(t.get(name, 0) for t in tables) + "%7d  %s" % (extra(name), name))
totals = [sum(t.values()) for t in tables]
print("%8d " * n % tuple(totals) + "%7d  total (ratio %s to the bare window)" %
      (totals[1] - totals[0], ", ".join("%.2f" % (t / totals[0]) for t in totals[1:])))
EOF
