# Shared by the desktop program's end-to-end scripts (sourced): the virtual
# display's functions and a scratch folder $work. At exit the program ($pid)
# is stopped, then the display, and the folder goes. fail ends the script
# with the logs in $work (the program's, the window manager's), naming the
# case in $yy_case when the script runs several ("openbox", "scale 2").
# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

work="$(mktemp -d)"
pid=
yy_case=
yy_e2e_cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  yy_stop_xvfb
  rm -rf "$work"
}
trap yy_e2e_cleanup EXIT
fail() {
  echo "FAIL${yy_case:+ ($yy_case)}: $*" >&2
  local log
  for log in "$work"/program.log "$work"/wm.log; do
    [[ -f $log ]] && sed "s/^/  $(basename "$log" .log): /" "$log" >&2
  done
  exit 1
}
