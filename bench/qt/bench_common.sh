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

# The options section of a settings file as a normal start finds it (UTF-8):
# default looks, volume 100 (stored 100 means the mixer is not touched).
yy_normal_options() {
  printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n音量=100\r\n播放模式=4\r\n'
}

# Runs the caller's `measure` on several subjects, once each to warm the
# file cache, then `rounds` times each, every round in another order (the
# subjects rotate, so each takes every place equally often); each measured
# line goes to its subject's file.
# usage: yy_measure_rotating rounds subject-a file-a subject-b file-b ...
yy_measure_rotating() {
  local rounds=$1 i j n
  shift
  local -a subjects=() files=()
  while (( $# )); do subjects+=("$1"); files+=("$2"); shift 2; done
  n=${#subjects[@]}
  for ((j = 0; j < n; j++)); do measure "${subjects[j]}" >/dev/null; : > "${files[j]}"; done
  for ((i = 0; i < rounds; i++)); do
    for ((j = 0; j < n; j++)); do
      local k=$(( (i + j) % n ))
      measure "${subjects[k]}" >> "${files[k]}"
    done
  done
}

# The machine's load average, for the report: others may be busy too.
yy_load() { cut -d' ' -f1-3 /proc/loadavg; }
