# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest built from its sources (Debian's googletest package) with the build's own
# compiler, for the cross builds (WebAssembly, Windows): the host's compiled GoogleTest
# is for the host and cannot be linked into their tests. Without threads, which the
# tests do not use and the WebAssembly build has not.
set(KORVANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${KORVANE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${KORVANE_GOOGLETEST_SOURCE}: "
                      "install Debian's googletest package")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its lists name the targets as find_package(GTest) does (GTest::gtest_main, GTest::gmock).
add_subdirectory(${KORVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
