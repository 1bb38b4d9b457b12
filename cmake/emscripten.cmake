# SPDX-License-Identifier: GPL-3.0-or-later
# The web edition's build, `cmake --preset wasm` (Debian's emscripten toolchain file, as
# emcmake would pass it): every setting that only a WebAssembly build has. The engine and
# the replayer are compiled with Debian's emscripten, and the replayer and the engine's
# tests run under Node, so that the same tests and scenario files as in the native build
# run on the web edition's engine.

# Optimised unless asked otherwise: the web page loads what this build makes.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The replayer reports a malformed line by throwing, and the tests catch what the code
# under test throws: exceptions are on, which emscripten leaves off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

find_program(KORVANE_NODE NAMES node nodejs REQUIRED)
# Debian's emscripten runs JavaScript tools of its own under this node (its optimiser at
# link time, for one), and they require modules that Debian keeps in /usr/share/nodejs;
# a node that is not Debian's own does not look there.
set(KORVANE_NODE_PATH /usr/share/nodejs CACHE PATH
    "Where the Node modules that emscripten's tools require are installed")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KORVANE_NODE_PATH})

# How every program of this build is run, by CTest and by GoogleTest's test discovery.
# Neither emulator that emscripten offers will do: emcmake passes node
# --experimental-wasm-threads, which Node 20 rejects as a bad option (no program here uses
# threads), and the toolchain file alone a bare node. --no-experimental-fetch:
# emscripten's loader takes a fetch() that it finds as a browser's and fetches its .wasm
# file by URL, which fails for a file name; without it the loader reads the file from
# disk. NODE_PATH as for the tools, so that Debian's modules are there for whatever a
# program requires. Forced into the cache, so that the cache shows the emulator that
# runs, whichever way the build was configured.
set(KORVANE_NODE_FLAGS --no-experimental-fetch)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env NODE_PATH=${KORVANE_NODE_PATH}
    ${KORVANE_NODE} ${KORVANE_NODE_FLAGS}
    CACHE STRING "How the programs of this build run: under Node, with its flags and modules"
    FORCE)

# A program that runs under Node as a command-line program does: it opens the real files
# of the machine (NODERAWFS, also for standard input, output and error, which are then
# written byte for byte as the program writes them), its exit status is Node's, and its
# memory grows as the 16 MiB of a scenario file and the texts made of it need.
function(korvane_run_under_node target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
endfunction()

# The program as a command for scripts that start it by a path of its own (the
# replayer's command-line table): a shell script beside its .js file that starts it
# under Node with the arguments it was given. The path goes to OUTPUT_VARIABLE.
function(korvane_node_launcher target output_variable)
  set(launcher ${CMAKE_CURRENT_BINARY_DIR}/${target}_under_node)
  list(JOIN KORVANE_NODE_FLAGS " " node_flags)
  file(GENERATE OUTPUT ${launcher}
       CONTENT "#!/bin/sh\nNODE_PATH='${KORVANE_NODE_PATH}' exec '${KORVANE_NODE}' ${node_flags} \
'$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(${output_variable} ${launcher} PARENT_SCOPE)
endfunction()
