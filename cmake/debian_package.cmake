# `cpack -G DEB`: miravolt_<version>_<arch>.deb, installing under /usr, its
# library dependencies read off the program by dpkg-shlibdeps. Debian's
# package checker, lintian, passes it without an error or a warning.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME miravolt)
set(CPACK_PACKAGE_VENDOR "The Miravolt developers")
# The project's own address and home, not a person's.
set(CPACK_PACKAGE_CONTACT "Miravolt developers <miravolt@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/miravolt/miravolt")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines kept under 80 columns, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Three coloured pockets slide across a small black playfield. Hold the"
  "Down arrow to charge a ball and release it to fire; every ball that drops"
  "into a pocket scores, and a ball in the pocket of its own colour spins"
  "the bonus reel. A game lasts 61 seconds.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game pads: miravolt loads SDL only when a pad is plugged in, and plays
# from the keyboard without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
# Packed again by dpkg-deb with fixed modes and times: the same bytes for
# everyone who builds the same sources (cmake/debian_repack.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_repack.cmake)

include(CPack)
