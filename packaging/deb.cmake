# The Debian package's settings (cmake/packaging.cmake has the common ones
# and includes CPack): `cpack -G DEB` in a build configured with the
# "package" preset (installed under /usr) makes one package of all
# components, youyou-music_<version>_<arch>.deb. Library dependencies come from the
# binaries (dpkg-shlibdeps); the media framework's plugins for the four file
# types and the fonts the skin's texts need are named here.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "One narrow borderless window with a painted skin and a playlist that is saved\n"
       "as you build it. Plays mp3, wav, wma and aac files, docks at the screen edges,\n"
       "hides to the notification area and answers the desktop's media keys.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://youyou-music.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The audio module is loaded at run time: its libraries count as well.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_FULL_LIBDIR}/youyou-music)
# playbin and conversion (base), wav and mp3 (good), the wma container
# (ugly), aac and other decoders (libav), the sound card (alsa); the skin's
# Chinese texts need a CJK font. libjpeg, libasound and libavcodec (the wma
# decoder) are bound by name at their first use, so the library scan does
# not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libjpeg62-turbo, libasound2, libavcodec59, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-alsa, fonts-noto-cjk | fonts-wqy-zenhei | fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-pulseaudio, playerctl")
