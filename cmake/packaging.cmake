# What an installer or a package is made of. `cmake --install` lays the
# files out (GNUInstallDirs); CPack packs them: `cpack -G DEB` on Linux,
# `cpack -G NSIS` for Windows. Each generator adds its own settings to these.
#
# Components:
#   program  the executable, its audio module and its pictures
#   desktop  the menu entry and its icon (Linux desktops)
set(CPACK_PACKAGE_NAME youyou-music)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # 1.3.1.1
set(CPACK_PACKAGE_VENDOR "桐枝工作室")
set(CPACK_PACKAGE_CONTACT "hello@example.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "柚柚音乐: a small skinned music player")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://youyou-music.example.org/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "柚柚音乐")
set(CPACK_PACKAGE_EXECUTABLES youyou-music "柚柚音乐")
set(CPACK_STRIP_FILES ON)

set(CPACK_COMPONENT_PROGRAM_DISPLAY_NAME "柚柚音乐")
set(CPACK_COMPONENT_PROGRAM_REQUIRED ON)
set(CPACK_COMPONENT_DESKTOP_DISPLAY_NAME "Menu entry and icon")
set(CPACK_COMPONENT_DESKTOP_DEPENDS program)

if(WIN32)
  include(${PROJECT_SOURCE_DIR}/backends/win32/packaging.cmake)
endif()
include(CPack)
