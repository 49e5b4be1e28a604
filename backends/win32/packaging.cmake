# The Windows program's packages, made by `cpack` in the win32 build: an
# installer (NSIS) that installs into Program Files\柚柚音乐 with a
# Start-menu folder and shortcut named 柚柚音乐 and an uninstaller, and
# silently with /S; and a portable zip holding just the executable. Read by
# cmake/packaging.cmake before CPack, whose names (柚柚音乐 for the folder
# and the shortcut) it keeps.
#
# The installer is a Unicode one, so its Chinese names are kept whatever
# the machine's code page. It registers the program for "Open with" on the
# four types (Applications\youyou-music.exe: its types and how to open a
# file) without making it the default for any of them, and the uninstaller
# takes that away again.

set(CPACK_GENERATOR "NSIS;ZIP")
# The values below reach the installer's script as they stand here (quotes,
# backslashes and $ included).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_FILE_NAME "youyou-music-${PROJECT_VERSION}-win32")
# makensis's "Unicode true", first in the script; the blank escaped, since
# CPack reads the command line back at blanks.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-XUnicode\\ true")
set(CPACK_NSIS_DISPLAY_NAME "柚柚音乐")
set(CPACK_NSIS_PACKAGE_NAME "柚柚音乐")
# Add/Remove Programs keeps the program under one key across versions.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "youyou-music")
set(CPACK_NSIS_INSTALLED_ICON_NAME "youyou-music.exe")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/default.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/default.ico")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_MONOLITHIC_INSTALL ON)

set(_yy_app "Software\\Classes\\Applications\\youyou-music.exe")
# The shell hears that the associations changed.
set(_yy_notify "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr SHCTX '${_yy_app}' 'FriendlyAppName' '柚柚音乐'
  WriteRegStr SHCTX '${_yy_app}\\DefaultIcon' '' '\"$INSTDIR\\youyou-music.exe\",0'
  WriteRegStr SHCTX '${_yy_app}\\SupportedTypes' '.mp3' ''
  WriteRegStr SHCTX '${_yy_app}\\SupportedTypes' '.wav' ''
  WriteRegStr SHCTX '${_yy_app}\\SupportedTypes' '.wma' ''
  WriteRegStr SHCTX '${_yy_app}\\SupportedTypes' '.aac' ''
  WriteRegStr SHCTX '${_yy_app}\\shell\\open\\command' '' '\"$INSTDIR\\youyou-music.exe\" \"%1\"'
  ${_yy_notify}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX '${_yy_app}'
  ${_yy_notify}")
