# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows release: one folder that holds korvane.exe at its top and everything it
# needs beside it, as `cmake --install BUILD --prefix FOLDER` lays it out, and that
# folder packed twice by the target windows_release (`make windows`), beside the source
# of what it holds, and both tried under Wine by the tests of tests/windows_release
# (`make check-windows`):
#
#   BUILD/korvane-VERSION-windows-x86_64.zip   the folder, as korvane-VERSION/
#   BUILD/korvane-VERSION-setup.exe            an installer made with NSIS
#                                              (packaging/windows/korvane.nsi)
#   BUILD/korvane-VERSION-source.tar.xz        the program's source: the tree it was
#                                              built from (program_source.sh)
#   BUILD/korvane-VERSION-qt-source.tar        the source of its Qt libraries: Debian's
#                                              qt6-base and our patches (qt_source.sh)
#
# The program and printing.dll are installed by their own directories (app/, printing/);
# this file adds the rest: Qt's libraries and the plugins the program loads, the
# compiler's runtime libraries, the bundled fonts and the licences of all of them.

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)

# The Qt libraries that the program and printing.dll link, and the plugins the program
# loads (under Wine, WINEDEBUG=+loaddll lists every DLL loaded at start and at PRINT:
# of Qt's plugins only these). The plugins lie in folders named after their kind beside
# the program, where qt.conf tells Qt to look for them and nowhere else.
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport
        RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin LIBRARY DESTINATION styles)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)

# The compiler's runtime, which the program, printing.dll and Qt link as DLLs: the
# toolchain's own copies, as its compiler names them.
foreach(runtime_dll IN ITEMS libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  # Without the file the compiler prints its bare name.
  if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime_dll} is")
  endif()
  cmake_path(NORMAL_PATH runtime_path)
  install(FILES ${runtime_path} DESTINATION .)
endforeach()

# The licences, in licences/ with a README that says which covers what. The texts come
# from the Debian packages that the build takes each part from: Qt for Windows is built
# from Debian's qt6-base source (scripts/build-qt-windows), the compiler's runtime is
# mingw-w64's, the fonts are Debian's fonts-dejavu-core and fonts-comic-neue.
set(licence_dir ${CMAKE_BINARY_DIR}/licences)
set(licence_texts
  "COPYING.txt=${PROJECT_SOURCE_DIR}/COPYING"
  "Qt-LGPL-3.0.txt=/usr/share/common-licenses/LGPL-3"
  "Qt-copyright.txt=/usr/share/doc/libqt6core6/copyright"
  "GCC-runtime-copyright.txt=/usr/share/doc/gcc-mingw-w64-base/copyright"
  "mingw-w64-copyright.txt=/usr/share/doc/mingw-w64-common/copyright"
  "DejaVu-fonts-copyright.txt=/usr/share/doc/fonts-dejavu-core/copyright"
  "ComicNeue-fonts-copyright.txt=/usr/share/doc/fonts-comic-neue/copyright")
foreach(licence_text IN LISTS licence_texts)
  string(REPLACE "=" ";" licence_text "${licence_text}")
  list(GET licence_text 0 licence_name)
  list(GET licence_text 1 licence_source)
  if(NOT EXISTS ${licence_source})
    message(FATAL_ERROR "${licence_source} is missing: scripts/install-deps windows installs the packages it comes from")
  endif()
  configure_file(${licence_source} ${licence_dir}/${licence_name} COPYONLY)
endforeach()
# The README without the licence comment that opens it in the repository, with the
# names of the source archives filled in.
set(release_name korvane-${PROJECT_VERSION})
set(program_source_name ${release_name}-source)
set(qt_source_name ${release_name}-qt-source)
set(program_source_file ${program_source_name}.tar.xz)
set(qt_source_file ${qt_source_name}.tar)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/licences-README.txt
               ${licence_dir}/README.txt.in @ONLY)
file(READ ${licence_dir}/README.txt.in licences_readme)
string(REGEX REPLACE "^# SPDX-License-Identifier:[^\n]*\n" "" licences_readme "${licences_readme}")
file(WRITE ${licence_dir}/README.txt "${licences_readme}")
install(DIRECTORY ${licence_dir}/ DESTINATION licences PATTERN "*.in" EXCLUDE)

# `cmake --install --strip` strips the program and printing.dll; the DLLs brought along
# come with their symbol tables and debug sections (Debian's libstdc++-6.dll is 23 MB of
# which 21 are those), which the release has no use for. After every other rule: the
# top-level rules run after those of the directories added before them.
install(CODE "set(korvane_strip \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE korvane_dlls "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
    foreach(dll IN LISTS korvane_dlls)
      execute_process(COMMAND ${korvane_strip} --strip-unneeded ${dll} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])

# The zip and the installer, from a fresh install of the built program into a folder
# of the build tree.
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis builds the installer; scripts/install-deps windows installs it (nsis)")
endif()
set(release_stage ${CMAKE_BINARY_DIR}/release)
set(release_folder ${release_stage}/${release_name})
set(release_zip ${CMAKE_BINARY_DIR}/${release_name}-windows-x86_64.zip)
set(release_setup ${CMAKE_BINARY_DIR}/${release_name}-setup.exe)
set(program_source ${CMAKE_BINARY_DIR}/${program_source_file})
set(qt_source ${CMAKE_BINARY_DIR}/${qt_source_file})
# makensis runs in the folder (-NOCD), so that the installer's file list names the
# files as they lie in it; a warning of it fails the build (-WX). What every installer
# of this build is made with but its version, its file list and its name: the release
# tests make an older build's installer with it too.
set(release_nsis_command ${MAKENSIS} -V2 -WX -NOCD -DPUBLISHER=${KORVANE_PUBLISHER}
    -DCOPYRIGHT_YEAR=${KORVANE_COPYRIGHT_YEAR} -DHOMEPAGE=${KORVANE_HOMEPAGE}
    -DRUNNING_MUTEX=${KORVANE_RUNNING_MUTEX} -DICON=${CMAKE_BINARY_DIR}/data/icons/korvane.ico)
set(release_nsis_script ${PROJECT_SOURCE_DIR}/packaging/windows/korvane.nsi)
set(release_file_list_writer ${PROJECT_SOURCE_DIR}/packaging/windows/nsis_files.cmake)
add_custom_target(windows_release
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_stage} ${release_zip} ${release_setup}
          ${program_source} ${qt_source}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${release_folder} --strip
  COMMAND ${CMAKE_COMMAND} -E chdir ${release_stage}
          ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip ${release_name}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${release_folder} -DOUTPUT=${release_stage}/files.nsh
          -P ${release_file_list_writer}
  COMMAND ${CMAKE_COMMAND} -E chdir ${release_folder}
          ${release_nsis_command} -DVERSION=${PROJECT_VERSION}
          -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR} -DVERSION_MINOR=${PROJECT_VERSION_MINOR}
          -DVERSION_PATCH=${PROJECT_VERSION_PATCH} -DFILES=${release_stage}/files.nsh
          -DOUTFILE=${release_setup} ${release_nsis_script}
  # The corresponding source of both: the program's, and the toolkit's, which a build
  # that fetched it anew keeps in the build tree.
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/windows/program_source.sh ${PROJECT_SOURCE_DIR}
          ${program_source_name} ${program_source}
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/windows/qt_source.sh ${KORVANE_QT_WINDOWS_PREFIX}
          ${qt_source_name} ${qt_source} ${CMAKE_BINARY_DIR}/qt-source-download
  BYPRODUCTS ${release_zip} ${release_setup} ${program_source} ${qt_source}
  COMMENT "Packing ${release_name}-windows-x86_64.zip, ${release_name}-setup.exe and their source"
  VERBATIM)
add_dependencies(windows_release korvane printing_module icons)

# The zip and the installer tried under Wine, as CTest tests of this build.
if(KORVANE_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/windows_release
                   ${CMAKE_BINARY_DIR}/tests/windows_release)
endif()
