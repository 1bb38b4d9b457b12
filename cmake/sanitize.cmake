# SPDX-License-Identifier: GPL-3.0-or-later
# The sanitizer build, `make check-sanitize`: every target built with AddressSanitizer
# (LeakSanitizer included) and UndefinedBehaviorSanitizer, and every test run under
# them, so that a stray write, a read of freed memory, a leak or a signed overflow in
# the sheet or the windows fails a test instead of passing unseen.
option(KORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(KORVANE_SANITIZE)
  # Every finding stops the program at once: a test that goes on after undefined
  # behaviour proves nothing about what follows it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The standard library's own bounds checks: the sheet keeps its rows in nested
  # std::arrays, where an index past one row lands inside the next, memory that
  # AddressSanitizer sees as valid.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)

  # What the tests run with: set through CTest, so that a developer's shell is never
  # part of the result. Leaks are reported at exit; those inside the third-party
  # libraries named in the suppressions file are not the program's to fix.
  set(KORVANE_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=set:detect_leaks=1:abort_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_suppressions.txt:print_suppressions=0"
    "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1:abort_on_error=1")
endif()

# Gives every test of the calling directory the sanitizers' options, once the directory
# has added all of them; does nothing in a build without KORVANE_SANITIZE. Call it
# anywhere in a CMakeLists.txt that adds tests.
function(korvane_sanitize_tests)
  if(KORVANE_SANITIZE)
    cmake_language(DEFER CALL _korvane_sanitize_tests_now)
  endif()
endfunction()

function(_korvane_sanitize_tests_now)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 ${KORVANE_SANITIZER_ENVIRONMENT})
  endif()

  # gtest_discover_tests adds its tests only when CTest runs, from the list the test
  # program prints; their names, in <target>_TESTS, are known only then. The script
  # below runs after the lists have been read.
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  set(script "")
  foreach(target IN LISTS targets)
    get_property(discovers_tests TARGET ${target} PROPERTY CTEST_DISCOVERED_TEST_COUNTER SET)
    if(discovers_tests)
      string(APPEND script
        "if(${target}_TESTS)\n"
        "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION\n"
        "    [==[${KORVANE_SANITIZER_ENVIRONMENT}]==])\n"
        "endif()\n")
    endif()
  endforeach()
  if(script)
    set(script_file ${CMAKE_CURRENT_BINARY_DIR}/sanitizer_environment.cmake)
    file(WRITE ${script_file} "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script_file})
  endif()
endfunction()
