#!/usr/bin/env bash
# Runs one Windows test program under Wine and proves that it ran.
#
#   run-under-wine.sh ROOT PROGRAM.exe [ARGS...]
#
# ROOT holds the Wine prefix (ROOT/prefix, 32-bit) and the home folder Wine
# runs with (ROOT/home, with a null ALSA device so sound and the mixer have
# a device to open and nothing is heard). The locale is zh_CN.UTF-8, so the
# program's ANSI code page is 936.
#
# Wine without its 32-bit half exits 0 having run nothing, so an exit code
# alone proves nothing: the program must also print GoogleTest's closing
# "[  PASSED  ] N tests." line with N > 0, and no "[  FAILED  ]" line. A
# skipped test passes only where the program vouched for it from the
# allow-list, tests/allowed_skips.txt ("[ ALLOWED  ] name: reason", printed
# by tests/support/test_main.cpp); the allowed skips are listed at the end.
#
#   run-under-wine.sh ROOT --prepare
# creates the prefix once (CTest runs this first, before any test).
set -uo pipefail

root=$(realpath -m "$1")
shift
mkdir -p "$root/home"
export HOME="$root/home"
export WINEPREFIX="$root/prefix"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# Sound goes to the null device below: tests may open and set its mixer.
export YY_NULL_AUDIO=1
[[ -f "$HOME/.asoundrc" ]] || printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"

if ! command -v wine >/dev/null; then
  echo "run-under-wine: wine is not installed" >&2
  exit 1
fi

if [[ "${1:-}" == --prepare ]]; then
  wineboot --init >/dev/null 2>&1
  # The prefix's own command interpreter must run and answer.
  if ! wine cmd /c echo yy-wine-ready 2>/dev/null | grep -q yy-wine-ready; then
    echo "run-under-wine: Wine does not run 32-bit programs here (is wine32 installed?)" >&2
    exit 1
  fi
  echo "run-under-wine: prefix ready"
  exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
wine "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
sed -i 's/\r$//' "$log"  # a Windows program ends its lines with CR LF
if ((rc != 0)); then
  echo "run-under-wine: exit code $rc" >&2
  exit 1
fi
if grep -q '^\[  FAILED  \]' "$log"; then
  echo "run-under-wine: a test failed" >&2
  exit 1
fi
if ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$log"; then
  echo "run-under-wine: the program did not report a passed test run (did it start at all?)" >&2
  exit 1
fi
# GoogleTest names each skipped test on a line of its own as it ends and in
# its summary; the counts' lines ("[  SKIPPED ] 2 tests, listed below:") go.
skipped=$(sed -nE 's/^\[  SKIPPED \] ([^ ]+).*/\1/p' "$log" | grep -Ev '^[0-9]+$' | sort -u)
for name in $skipped; do
  if ! grep -qF "[ ALLOWED  ] $name: " "$log"; then
    echo "run-under-wine: $name was skipped, and the program did not vouch for it from tests/allowed_skips.txt" >&2
    exit 1
  fi
done
if [[ -n $skipped ]]; then
  echo "run-under-wine: allowed skips (tests/allowed_skips.txt):"
  grep -F '[ ALLOWED  ] ' "$log" | sort -u | sed 's/^\[ ALLOWED  \] /  /'
fi
