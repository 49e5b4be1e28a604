# The Windows program's packages, made by `cpack` in the win32 build: an
# installer (NSIS) that installs into Program Files with a Start-menu entry
# and an uninstaller, and silently with /S; and a portable zip holding just
# the executable. Read by cmake/packaging.cmake before CPack.
#
# CPack's NSIS script is not a Unicode one, so the installer's own names are
# ASCII; the program inside keeps its Chinese names.

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_FILE_NAME "youyou-music-${PROJECT_VERSION}-win32")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "youyou-music")
set(CPACK_PACKAGE_EXECUTABLES "youyou-music" "YouYou Music")
set(CPACK_NSIS_DISPLAY_NAME "YouYou Music ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "YouYou Music")
set(CPACK_NSIS_INSTALLED_ICON_NAME "youyou-music.exe")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/default.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/default.ico")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_MONOLITHIC_INSTALL ON)
