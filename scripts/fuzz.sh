#!/usr/bin/env bash
# Fuzzes the readers of outside bytes with libFuzzer:
#   bash scripts/fuzz.sh [minutes per target] [target ...]
# Targets: ini adts ico jpeg (all by default); 5 minutes each by default.
# New inputs collect in build-fuzz/corpus/<target>; an input that breaks a
# promise or crashes is written to build-fuzz/findings/<target>/ and the
# script fails. To keep what was learnt, merge the new inputs into the
# stored corpus (which CI replays):
#   build-fuzz/tests/fuzz/<target>_fuzz -merge=1 tests/fuzz/corpus/<target> build-fuzz/corpus/<target>
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-5}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(ini adts ico jpeg)

need=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  bash scripts/install-deps.sh
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q "${need[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  echo "== $t: ${minutes} min"
  if ! "build-fuzz/tests/fuzz/${t}_fuzz" -max_total_time=$((minutes * 60)) -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t/" \
      "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" 2>"build-fuzz/$t.log"; then
    status=1
    echo "   finding: see build-fuzz/findings/$t/ and build-fuzz/$t.log"
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build-fuzz/$t.log" | sed 's/^/   /'
done
exit $status
