# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=DIR -DSTAGE=DIR -DDOCDIR=PATH -DMANDIR=PATH -DINSTALL_DOC_FILES=ON|OFF
#       -P installed_doc_files.cmake
#
# Installs the build in BUILD_DIR into STAGE (as DESTDIR, so that nothing goes outside
# it, whatever the prefix) and fails unless the documentation folder DOCDIR holds the
# copyright file and the changelog exactly when INSTALL_DOC_FILES is on: a
# distribution's package build turns it off and installs its own there, which two
# copies would clash with. The manual page is installed either way.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR}
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} into ${STAGE} failed: ${status}")
endif()

set(failures "")
foreach(doc_file IN ITEMS copyright changelog.gz)
  set(path "${STAGE}${DOCDIR}/${doc_file}")
  if(INSTALL_DOC_FILES AND NOT EXISTS "${path}")
    string(APPEND failures "\n  ${DOCDIR}/${doc_file} is not installed")
  elseif(NOT INSTALL_DOC_FILES AND EXISTS "${path}")
    string(APPEND failures "\n  ${DOCDIR}/${doc_file} is installed with KORVANE_INSTALL_DOC_FILES off")
  endif()
endforeach()
if(NOT EXISTS "${STAGE}${MANDIR}/man1/korvane.1.gz")
  string(APPEND failures "\n  ${MANDIR}/man1/korvane.1.gz is not installed")
endif()
file(REMOVE_RECURSE "${STAGE}")
if(failures)
  message(FATAL_ERROR "the installed documents:${failures}")
endif()
message(STATUS "${DOCDIR}: the copyright file and the changelog installed: ${INSTALL_DOC_FILES}")
