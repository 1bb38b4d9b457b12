# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DMETAINFO=FILE -DMETAINFO_PATH=PATH -DCOPYRIGHT="FILE;..." -P metainfo_licence_in_copyright.cmake
#
# Fails unless each machine-readable copyright file gives the AppStream metadata, whose
# path in the source tree is METAINFO_PATH, the licence its <metadata_license> says: a
# software centre shows the metadata under that licence, and a copyright file that says
# otherwise makes the package's licence inconsistent. As the copyright format reads,
# the last Files paragraph whose patterns match a path is the one that covers it.
file(READ "${METAINFO}" metainfo)
if(NOT metainfo MATCHES "<metadata_license>([^<]*)</metadata_license>")
  message(FATAL_ERROR "${METAINFO} has no <metadata_license>")
endif()
set(metadata_license "${CMAKE_MATCH_1}")

foreach(copyright IN LISTS COPYRIGHT)
  file(READ "${copyright}" text)
  # One paragraph a list element: blank lines part them; a list separator in the text
  # would split one, so it is taken out first.
  string(REPLACE ";" "," text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" ";" paragraphs "${text}")
  set(covering_license "")
  foreach(paragraph IN LISTS paragraphs)
    if(NOT paragraph MATCHES "(^|\n)Files:([^\n]*(\n[ \t][^\n]*)*)")
      continue()
    endif()
    string(REGEX REPLACE "[ \t\n]+" ";" patterns "${CMAKE_MATCH_2}")
    foreach(pattern IN LISTS patterns)
      if(pattern STREQUAL "")
        continue()
      endif()
      # The format's wildcards: * any characters, slashes too; ? one character.
      string(REGEX REPLACE "([.+^$()|{}\\[\\]])" "\\\\\\1" regex "${pattern}")
      string(REPLACE "*" ".*" regex "${regex}")
      string(REPLACE "?" "." regex "${regex}")
      if(METAINFO_PATH MATCHES "^${regex}$")
        if(NOT paragraph MATCHES "(^|\n)License:[ \t]*([^\n]*)")
          message(FATAL_ERROR "${copyright}: the paragraph of Files: ${pattern} names no License")
        endif()
        string(STRIP "${CMAKE_MATCH_2}" covering_license)
        break()
      endif()
    endforeach()
  endforeach()
  if(NOT covering_license STREQUAL metadata_license)
    message(FATAL_ERROR "${copyright} gives ${METAINFO_PATH} the licence '${covering_license}'; its <metadata_license> is ${metadata_license}: add a Files paragraph for it")
  endif()
  message(STATUS "${copyright} gives ${METAINFO_PATH} its metadata licence ${metadata_license}")
endforeach()
