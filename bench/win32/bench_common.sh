# Shared by the Windows benchmarks under Wine: sourced with the build folder
# (build-win32) as $1 and, optionally, the folder of the Wine prefix and its
# home as $2 ($1/wine, the tests' own, unless told). Sets build (absolute),
# here, a scratch folder $work, the Wine environment and a virtual display
# where none is set, and at exit ends what the benchmark started: the
# process in $pid, the desktop keeper, the Wine server and the display, in
# that order.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../scripts/wine_env.sh
source "$here/../../scripts/wine_env.sh"
build=$(realpath "$1")
yy_wine_env "${2:-$build/wine}"
work=$(mktemp -d)
pid= keeper=
yy_bench_cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  exec 3>&- 2>/dev/null
  [[ -n $keeper ]] && wait "$keeper" 2>/dev/null
  wineserver -k 2>/dev/null
  yy_stop_xvfb
  rm -rf "$work"
}
trap yy_bench_cleanup EXIT
yy_wine_display || { echo "no virtual display" >&2; exit 1; }

# The program's settings as a normal start finds them (GBK, as the Windows
# program keeps them). yy_bench_rows: a stored three-row playlist, so no
# first-run question; yy_bench_options: the options alone, default looks
# and volume 100 (a stored 100 leaves the mixer untouched).
yy_bench_rows() {
  mkdir -p "$(yy_wine_settings_dir)"
  printf '[配置]\r\n透明度=240\r\ncici=4\r\n[列表]\r\n1=C:\\a.mp3\r\n2=C:\\b.mp3\r\n3=C:\\c.mp3\r\n' |
    iconv -f utf-8 -t gbk >"$(yy_wine_settings_dir)/播放列表.ylz"
}
yy_bench_options() {
  mkdir -p "$(yy_wine_settings_dir)"
  printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n音量=100\r\n播放模式=4\r\n' |
    iconv -f utf-8 -t gbk >"$(yy_wine_settings_dir)/播放列表.ylz"
}

# yy_bench_keep_desktop: a Wine process that waits on a pipe (held open on
# descriptor 3) keeps Wine's desktop process running through every round,
# as a desktop always is on Windows: otherwise a round would pay for
# starting the desktop or not by chance. Processes that should not hold
# the pipe are started with 3>&-.
yy_bench_keep_desktop() {
  mkfifo "$work/idle"
  wine cmd <"$work/idle" >/dev/null 2>&1 &
  keeper=$!
  exec 3>"$work/idle"
}
