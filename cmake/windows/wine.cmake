# SPDX-License-Identifier: GPL-3.0-or-later
# The tests of the Windows build (cmake/windows/mingw-w64-x86_64.cmake) run here under
# Debian's Wine. Every program of the build is started through run_under_wine in the
# build tree (CMAKE_CROSSCOMPILING_EMULATOR), by CTest and by scripts alike; it runs in
# the build tree's own Wine prefix, which one test makes before the others start and
# another stops afterwards (korvane_wine_fixture).

# Debian installs the loader and the server outside PATH. Wine runs the tests and builds
# nothing: `make windows` configures this build with its tests and builds only the
# release, on a machine that may have no Wine. Without it the tests are there all the
# same, and the one that would make the Wine prefix fails, saying why, so that none of
# those needing the prefix runs; configuring again once Wine is installed finds it.
find_program(KORVANE_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(KORVANE_WINESERVER wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(KORVANE_WINE AND KORVANE_WINESERVER)
  set(KORVANE_WINE_FOUND TRUE)
else()
  set(KORVANE_WINE_FOUND FALSE)
  set(KORVANE_WINE_MISSING "Wine is not installed (/usr/lib/wine/wine64), so no test can run: \
run scripts/install-deps check-windows, then configure this build again")
  message(STATUS ${KORVANE_WINE_MISSING})
endif()

set(KORVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# Wine keeps one locale for every program of a running server: the one the first of
# them was started in (LC_ALL). The tests in the comma locale run in a prefix of their
# own (KORVANE_WINE_PREFIX in their environment), whose server only they start.
set(KORVANE_WINE_COMMA_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix-comma)

# The DLLs the programs need besides their own: Qt's, and the mingw-w64 runtime's, which
# the compiler knows where to find (libstdc++ and libgcc beside it, winpthreads in the
# target's library directory).
set(wine_path ${KORVANE_QT_WINDOWS_PREFIX}/bin)
foreach(runtime_dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
                  OUTPUT_VARIABLE runtime_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  cmake_path(GET runtime_dll_path PARENT_PATH runtime_dll_dir)
  cmake_path(NORMAL_PATH runtime_dll_dir)
  list(APPEND wine_path ${runtime_dll_dir})
endforeach()
list(JOIN wine_path ";" KORVANE_WINE_PATH)

# The launcher sets Wine up as the tests' Wine session does, by sourcing its library.
set(KORVANE_WINE_SESSION ${PROJECT_SOURCE_DIR}/tests/lib/wine_session.sh)
set(KORVANE_RUN_UNDER_WINE ${CMAKE_BINARY_DIR}/run_under_wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/run_under_wine.in ${KORVANE_RUN_UNDER_WINE} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVANE_RUN_UNDER_WINE})

# Every test of the calling directory waits for the Wine prefix and runs before it is
# stopped. Call it after the directory's last add_test(); the first call also adds the
# two tests that make and stop the prefix: parallel tests would otherwise race to make
# it, and a Wine server left running would hold the build tree. No test sees the
# developer's display: Wine would open its desktop there, for the prefix's every
# program, even those on the offscreen platform. A test that wants a display brings
# its own.
function(korvane_wine_fixture)
  get_property(tests DIRECTORY PROPERTY TESTS)
  get_property(fixture_added GLOBAL PROPERTY korvane_wine_fixture_added)
  if(NOT fixture_added)
    set_property(GLOBAL PROPERTY korvane_wine_fixture_added TRUE)
    foreach(prefix_case "|${KORVANE_WINE_PREFIX}|C" "_comma|${KORVANE_WINE_COMMA_PREFIX}|de_DE.UTF-8")
      string(REPLACE "|" ";" prefix_case "${prefix_case}")
      list(GET prefix_case 0 suffix)
      list(GET prefix_case 1 prefix)
      list(GET prefix_case 2 locale)
      if(KORVANE_WINE_FOUND)
        add_test(NAME wine.make_prefix${suffix} COMMAND ${KORVANE_RUN_UNDER_WINE} --make-prefix)
        add_test(NAME wine.stop${suffix} COMMAND ${KORVANE_RUN_UNDER_WINE} --stop)
      else()
        add_test(NAME wine.make_prefix${suffix}
          COMMAND sh -c "echo \"$1\" >&2; exit 1" sh "${KORVANE_WINE_MISSING}")
        add_test(NAME wine.stop${suffix} COMMAND true)
      endif()
      set_tests_properties(wine.make_prefix${suffix} wine.stop${suffix} PROPERTIES
        ENVIRONMENT "KORVANE_WINE_PREFIX=${prefix};LC_ALL=${locale}"
        ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:")
      set_tests_properties(wine.make_prefix${suffix} PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
      set_tests_properties(wine.stop${suffix} PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
    endforeach()
  endif()
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED wine)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      DISPLAY=unset: WAYLAND_DISPLAY=unset:)
  endif()
endfunction()

# The program as a command for scripts that start it by a path of their own (the
# replayer's command-line table): a shell script beside the .exe that starts it under
# Wine with the arguments it was given. The path goes to OUTPUT_VARIABLE.
function(korvane_wine_launcher target output_variable)
  set(launcher ${CMAKE_CURRENT_BINARY_DIR}/${target}_under_wine)
  file(GENERATE OUTPUT ${launcher}
       CONTENT "#!/bin/sh\nexec '${KORVANE_RUN_UNDER_WINE}' '$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(${output_variable} ${launcher} PARENT_SCOPE)
endfunction()
