# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the installer's file list (korvane.nsi includes it) from the release's folder:
#
#   cmake -DFOLDER=DIR -DOUTPUT=FILE.nsh -P nsis_files.cmake
#
# Three macros and a number: KORVANE_INSTALL_FILES puts every file of the folder under
# $INSTDIR, KORVANE_REMOVE_FILES deletes exactly those files and then their folders,
# deepest first and only when empty, so that the uninstaller removes what the installer
# put there and nothing that someone else put beside it; KORVANE_FILE_LEFT DIR VAR sets
# VAR to one of those files that is still in DIR, or to "" when none is (a file in use
# is not deleted); KORVANE_SIZE_KB is their size for the installed programs list. Paths
# are relative to FOLDER, where makensis runs.
if(NOT FOLDER OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DFOLDER=DIR -DOUTPUT=FILE.nsh -P nsis_files.cmake")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "${FOLDER} holds no files")
endif()

set(install_lines)
set(remove_lines)
set(left_lines)
set(folders)
set(size_bytes 0)
set(current_folder "-")
foreach(file IN LISTS files)
  if(file MATCHES "[\"$`]")
    message(FATAL_ERROR "${file}: a name that NSIS would read as more than a name")
  endif()
  cmake_path(GET file PARENT_PATH folder)
  string(REPLACE "/" "\\" windows_file "${file}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(NOT folder STREQUAL current_folder)
    if(folder STREQUAL "")
      list(APPEND install_lines "  SetOutPath \"$INSTDIR\"")
    else()
      list(APPEND install_lines "  SetOutPath \"$INSTDIR\\${windows_folder}\"")
      # Each folder and the folders above it, to be removed once emptied.
      set(parent ${folder})
      while(NOT parent STREQUAL "")
        list(APPEND folders ${parent})
        cmake_path(GET parent PARENT_PATH parent)
      endwhile()
    endif()
    set(current_folder ${folder})
  endif()
  list(APPEND install_lines "  File \"${file}\"")
  list(APPEND remove_lines "  Delete \"$INSTDIR\\${windows_file}\"")
  list(APPEND left_lines "  IfFileExists \"\${DIR}\\${windows_file}\" 0 +2"
                         "  StrCpy \${VAR} \"\${DIR}\\${windows_file}\"")
  file(SIZE ${FOLDER}/${file} file_size)
  math(EXPR size_bytes "${size_bytes} + ${file_size}")
endforeach()

# Deepest first: a folder's subfolders are gone before it is removed.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" windows_folder "${folder}")
  list(APPEND remove_lines "  RMDir \"$INSTDIR\\${windows_folder}\"")
endforeach()

math(EXPR size_kb "(${size_bytes} + 1023) / 1024")
list(JOIN install_lines "\n" install_text)
list(JOIN remove_lines "\n" remove_text)
list(JOIN left_lines "\n" left_text)
file(WRITE ${OUTPUT} "; Written by nsis_files.cmake from ${FOLDER}
!define KORVANE_SIZE_KB ${size_kb}
!macro KORVANE_INSTALL_FILES
${install_text}
!macroend
!macro KORVANE_REMOVE_FILES
${remove_text}
!macroend
!macro KORVANE_FILE_LEFT DIR VAR
  StrCpy \${VAR} \"\"
${left_text}
!macroend
")
