#!/usr/bin/env bash
# Builds the 32-bit Windows program (the win32 preset) and runs its tests
# under Wine: a virtual display for the windowed tests, the Wine server of
# the test prefix started before CTest and stopped after it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh

cmake --preset win32
cmake --build --preset win32 -j"$(nproc)"

export WINEPREFIX="$PWD/build-win32/wine/prefix" WINEARCH=win32 WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
started_display=no
if [[ -z "${DISPLAY:-}" ]]; then
  yy_start_xvfb || { echo "test-win32: no virtual display" >&2; exit 1; }
  export DISPLAY=$YY_XVFB_DISPLAY
  started_display=yes
fi
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ $started_display == no ]] || yy_stop_xvfb
}
trap cleanup EXIT
# A persistent server for this prefix, so each test does not start its own.
wineserver -p

# Every skipped test fails its run unless this list names it with its reason.
echo "Skips the suite allows (tests/allowed_skips.txt):"
sed -n '/^#/!s/^/  /p' tests/allowed_skips.txt
ctest --preset win32 -j"$(nproc)"
