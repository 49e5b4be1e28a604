#!/usr/bin/env bash
# youyou-music against the size of its stored playlist: start-up time and
# idle memory with 0, 1,000, 10,000 and 50,000 rows, and one delete (a
# right click on the first row) from the click to the replaced settings
# file, next to the floor of writing and flushing a file of that size.
#
# usage: bench/qt/scaling.sh [build-dir] [start-rounds] [delete-rounds] [baseline-player]
# (baseline-player: another build's youyou-music, measured in the same rounds)
set -euo pipefail
rounds="${2:-5}"
delete_rounds="${3:-3}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
yy_require_built "$player" "$probe"
uptime
python3 "$here/scaling.py" --player "$player" --probe "$probe" --work "$work" \
  --rounds "$rounds" --delete-rounds "$delete_rounds" ${4:+--baseline "$4"}
