# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCHANGELOG=FILE -DVERSION=X.Y.Z -P newest_changelog_entry.cmake
#
# Fails unless the newest entry of the Debian changelog (the first, since entries are
# listed newest first) is for korvane VERSION: the package would otherwise ship a
# changelog that ends before the version it installs.
file(STRINGS "${CHANGELOG}" headings REGEX "^[a-z0-9][a-z0-9+.-]* \\(")
if(NOT headings)
  message(FATAL_ERROR "${CHANGELOG} has no entry heading, \"korvane (VERSION) unstable; urgency=medium\"")
endif()
list(GET headings 0 newest)
if(NOT newest MATCHES "^korvane \\(([^)]*)\\)")
  message(FATAL_ERROR "the newest entry of ${CHANGELOG} is not korvane's: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the newest entry of ${CHANGELOG} is ${CMAKE_MATCH_1}; the project's version is ${VERSION}: add an entry for it at the top")
endif()
message(STATUS "newest changelog entry ${CMAKE_MATCH_1} is the project's version")
