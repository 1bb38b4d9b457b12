# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows on Debian with mingw-w64, against the Qt for Windows
# that scripts/build-qt-windows builds into the user's cache (and which is itself built
# with this file):
#
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake
#
# The compilers are the posix-thread ones: the win32-thread variants have no std::thread
# or std::mutex, which Qt and the program use. Qt's code generators (moc, rcc, uic) run on
# this machine, so they come from the host's own Qt of the same version (Debian's
# qt6-base-dev-tools); KORVANE_QT_WINDOWS_PREFIX names another Qt for Windows than the
# cached one.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVANE_MINGW_TRIPLET}-windres)

# The host's Qt: its version names the cached Qt for Windows, which must match it for
# the host's moc to write code that the Windows Qt compiles.
# Debian keeps the host's CMake packages under its multiarch directory, which for the
# usual hosts begins with the processor's name (x86_64-linux-gnu, aarch64-linux-gnu).
file(GLOB KORVANE_HOST_QT_CMAKE_DIR
     /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-*/cmake/Qt6/Qt6ConfigVersionImpl.cmake)
if(NOT KORVANE_HOST_QT_CMAKE_DIR)
  message(FATAL_ERROR "The host's Qt 6 is missing: run scripts/install-deps windows")
endif()
list(GET KORVANE_HOST_QT_CMAKE_DIR 0 KORVANE_HOST_QT_CMAKE_DIR)
cmake_path(GET KORVANE_HOST_QT_CMAKE_DIR PARENT_PATH KORVANE_HOST_QT_CMAKE_DIR)
cmake_path(GET KORVANE_HOST_QT_CMAKE_DIR PARENT_PATH KORVANE_HOST_QT_CMAKE_DIR)
set(QT_HOST_PATH
    /usr
    CACHE PATH "The host's Qt, whose moc, rcc and uic the cross build runs")
set(QT_HOST_PATH_CMAKE_DIR
    ${KORVANE_HOST_QT_CMAKE_DIR}
    CACHE PATH "The CMake packages of the host's Qt")
file(STRINGS ${QT_HOST_PATH_CMAKE_DIR}/Qt6/Qt6ConfigVersionImpl.cmake KORVANE_HOST_QT_VERSION
     REGEX "^set\\(PACKAGE_VERSION ")
string(REGEX REPLACE "^set\\(PACKAGE_VERSION \"([0-9.]+)\"\\)$" "\\1" KORVANE_HOST_QT_VERSION
                     "${KORVANE_HOST_QT_VERSION}")

if(NOT KORVANE_QT_WINDOWS_PREFIX)
  if(DEFINED ENV{KORVANE_QT_WINDOWS_PREFIX})
    set(KORVANE_QT_WINDOWS_PREFIX $ENV{KORVANE_QT_WINDOWS_PREFIX})
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(KORVANE_QT_WINDOWS_PREFIX
        $ENV{XDG_CACHE_HOME}/korvane/qt-${KORVANE_HOST_QT_VERSION}-windows-x86_64)
  else()
    set(KORVANE_QT_WINDOWS_PREFIX
        $ENV{HOME}/.cache/korvane/qt-${KORVANE_HOST_QT_VERSION}-windows-x86_64)
  endif()
endif()
set(KORVANE_QT_WINDOWS_PREFIX
    ${KORVANE_QT_WINDOWS_PREFIX}
    CACHE PATH "Qt for Windows, built by scripts/build-qt-windows")
# try_compile projects run this file again without the cache: hand the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVANE_QT_WINDOWS_PREFIX)

# Libraries, headers and CMake packages come from the mingw-w64 runtime and the Windows
# Qt only, never from the host; programs (the code generators) only from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVANE_MINGW_TRIPLET} ${KORVANE_QT_WINDOWS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${KORVANE_QT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
