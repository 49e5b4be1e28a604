# Cross-building the 32-bit Windows program on Debian with mingw-w64 (i686,
# posix threads). libgcc, libstdc++ and winpthread are linked statically, so
# the executable needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(YY_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${YY_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${YY_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${YY_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${YY_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
