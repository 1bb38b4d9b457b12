# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DMETAINFO=FILE -DVERSION=X.Y.Z -P newest_release.cmake
#
# Fails unless the newest release in the AppStream metadata (the first <release>, since
# releases are listed newest first) is VERSION: a version bump in CMakeLists.txt needs a
# release entry, or software centres go on showing the old version.
file(READ "${METAINFO}" metainfo)
if(NOT metainfo MATCHES "<release[ \t\r\n]+[^>]*version=\"([^\"]*)\"")
  message(FATAL_ERROR "${METAINFO} lists no <release> with a version")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the newest release in ${METAINFO} is ${CMAKE_MATCH_1}; the project's version is ${VERSION}: add a <release> for it, newest first")
endif()
message(STATUS "newest release ${CMAKE_MATCH_1} is the project's version")
