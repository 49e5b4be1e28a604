#!/usr/bin/env bash
# youyou-music side by side with a bare Qt window, a bare GStreamer playbin
# and Audacious (bash bench/install-deps-bench.sh installs it and a
# desktop's fonts): start-up, idle memory with an empty list and with one
# row, memory and CPU while playing the same 60 s sound as mp3, wav, aac and
# wma, in interleaved rounds on one virtual display, once with the
# machine's own fonts and once with a lean machine's. Prints every figure's
# median and the median of its per-round ratios, with the load before and
# after.
#
# usage: bench/side_by_side.sh [build-dir] [options]
#   --rounds N          rounds of playing (3)
#   --start-rounds N    rounds of starting (9)
#   --baseline DIR      another build folder (say before a change), a column of its own
#   --win32 DIR         a build-win32 folder: the Windows program's start and
#                       memory against a bare Win32 window under Wine
#   --win32-baseline EXE, --win32-rounds N (10)
#   --fonts desktop,lean, --formats mp3,wav,aac,wma, --window S (20), --settle S (5)
# Needs ffmpeg, gst-launch-1.0, xdotool and fc-cache; a run with the
# defaults takes about 40 minutes.
set -euo pipefail
build_arg=
if [[ $# -gt 0 && $1 != --* ]]; then build_arg=$1; shift; fi
# shellcheck source=qt/bench_common.sh
source "$(dirname "$0")/qt/bench_common.sh" "$build_arg"
bare="$build/bench/qt/bench_bare_window"
yy_require_built "$player" "$bare" "$probe"
python3 "$here/../side_by_side.py" --player "$player" --bare-window "$bare" --probe "$probe" \
  --work "$work" "$@"
