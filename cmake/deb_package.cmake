# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the program, built by CPack from what `cmake --install` puts in
# place: the program, its printing module in the private library directory
# (printing/CMakeLists.txt), its desktop entry, its icons, its metadata, its manual page,
# and its copyright file and changelog (data/CMakeLists.txt). `make package`
# builds it from a Release build of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR ${KORVANE_PUBLISHER})
set(CPACK_PACKAGE_CONTACT "Korvane maintainers <korvane@example.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KORVANE_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build sheet for a matched set of irons and wedges")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvane is a sheet for golf club builders who assemble a matched set of
irons and wedges from raw shafts, heads and grips: twelve clubs, from the
1 iron to the lob wedge. It fills club lengths and head, shaft and grip
weights down the set from a few inputs, works out how much to cut from each
shaft's tip and butt, computes each club's swing weight and moment of
inertia, and prints the sheet.")
# The version is the project's; the file is named as Debian names its own,
# korvane_0.1.0_amd64.deb.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A program in /usr/bin carries no symbol table, as in Debian's own packages.
set(CPACK_STRIP_FILES ON)

# The libraries the program and its printing module link come from dpkg-shlibdeps,
# with the versions their symbols need. What it loads or reads without linking is named
# here and merged in: the toolkit's X11 platform plugin (only a recommendation of the Qt
# libraries, so --no-install-recommends leaves it out, and without it the program
# cannot open its window), and the fonts the layout names. The icon built into the
# program is its PNG sizes, which need no SVG engine. The Wayland platform plugin is
# recommended only: an X display is the program's first choice, also in a Wayland
# session, and without either the program says what is missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-comic-neue, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
# Directories as Debian's own packages have them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
