# Shared by the start-up benchmarks: sourced with the build folder as $1.
# Sets root, build, player and probe, a scratch folder $work removed at exit,
# and a virtual display exported as DISPLAY.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
player="$build/backends/qt/youyou-music"
probe="$build/bench/qt/bench_wait_mapped"

# Fails when one of the named programs has not been built.
yy_require_built() {
  local f
  for f in "$@"; do
    [[ -x "$f" ]] || { echo "missing $f (build the project first)" >&2; exit 1; }
  done
}

# shellcheck source=../../scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
work="$(mktemp -d)"
yy_bench_cleanup() { yy_stop_xvfb; rm -rf "$work"; }
trap yy_bench_cleanup EXIT
yy_start_xvfb || { echo "cannot start Xvfb" >&2; exit 1; }
export DISPLAY="$YY_XVFB_DISPLAY"
