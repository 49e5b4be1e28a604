# Shared by the Windows program's tests and benchmarks under Wine (sourced).
# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# yy_wine_env ROOT: the environment of a prefix under ROOT, with a home of
# its own: 32-bit, the Chinese locale (so the ANSI code page is 936), no
# Mono or Gecko installers, no debugging output.
yy_wine_env() {
  export HOME="$1/home" WINEPREFIX="$1/prefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
}

# yy_wine_display: where no display is set, starts a virtual one and exports
# it (yy_stop_xvfb stops it, and nothing else); fails when it cannot.
yy_wine_display() {
  [[ -n "${DISPLAY:-}" ]] && return 0
  yy_start_xvfb || return 1
  export DISPLAY=$YY_XVFB_DISPLAY
}

# yy_wine_settings_dir: where the program keeps its settings in the prefix,
# the application-data folder (the prefix has no D: drive).
yy_wine_settings_dir() { printf '%s\n' "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/柚柚音乐"; }
