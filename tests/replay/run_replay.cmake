# SPDX-License-Identifier: GPL-3.0-or-later
# Runs sheet_replay on one scenario and checks its exit status, and optionally its
# standard output (compared byte for byte with a file) and a regex its errors match.
execute_process(COMMAND ${REPLAY} ${SCENARIO}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}\nerrors:\n${errors}")
endif()
if(DEFINED EXPECTED_OUTPUT)
  file(READ ${EXPECTED_OUTPUT} expected_output)
  if(NOT output STREQUAL expected_output)
    message(FATAL_ERROR "standard output differs from ${EXPECTED_OUTPUT}:\n${output}")
  endif()
endif()
if(DEFINED EXPECTED_ERRORS AND NOT errors MATCHES "${EXPECTED_ERRORS}")
  message(FATAL_ERROR "errors do not match '${EXPECTED_ERRORS}':\n${errors}")
endif()
