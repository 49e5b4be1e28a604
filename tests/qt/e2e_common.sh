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

# The program says in its log when it has chosen its faces (at the first
# text it shows), and warns when a font was looked up before (a window or
# dialog laid out in no face at all).
export QT_LOGGING_RULES="yy.fonts.info=true"
yy_faces_chosen() { grep -q "faces chosen" "$work/program.log"; }
# Fails unless the faces were chosen, in time, within 10 seconds.
yy_expect_faces_in_time() {
  yy_poll 10 yy_faces_chosen || fail "the program never chose its faces"
  ! grep -q "looked up before" "$work/program.log" || fail "a font was looked up before the faces were chosen"
  echo "$(grep -o "faces chosen.*" "$work/program.log"), none looked up before"
}
