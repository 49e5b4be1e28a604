#!/usr/bin/env bash
# youyou-music side by side with a bare Qt window, a bare GStreamer playbin
# and, when it is installed, Audacious (Debian package audacious): start-up,
# idle memory, and memory and CPU while playing the same 60 s mp3 (and, by
# youyou-music alone, the same sound as wav, aac and wma), in interleaved
# rounds on one virtual display. Prints medians and ratios.
#
# usage: bench/side_by_side.sh [build-dir] [play-rounds] [start-rounds] [baseline-player]
# (baseline-player: another build's youyou-music, measured alongside)
# Needs ffmpeg, gst-launch-1.0 and xdotool; a run takes about
# play-rounds × 3 minutes.
set -euo pipefail
play_rounds="${2:-3}"
start_rounds="${3:-9}"
# shellcheck source=qt/bench_common.sh
source "$(dirname "$0")/qt/bench_common.sh" "${1:-}"
bare="$build/bench/qt/bench_bare_window"
yy_require_built "$player" "$bare" "$probe"
uptime
python3 "$here/../side_by_side.py" --player "$player" --bare-window "$bare" --probe "$probe" \
  --work "$work" --rounds "$play_rounds" --start-rounds "$start_rounds" ${4:+--baseline "$4"}
