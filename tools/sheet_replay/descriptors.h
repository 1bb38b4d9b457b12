// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The replayer's files at the level of descriptors, the one part of it that each
// platform does its own way (descriptors_posix.cpp, descriptors_windows.cpp; CMake picks
// one). Every platform gives the same bytes: a file is read and standard output and
// error are written exactly as they are, with no line end translated and no byte taken
// as the end of a file, so that a run prints on Windows what it prints on Linux.

#include <cstddef>
#include <string>

namespace scenario {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;

// Call once, before anything is read or written: standard input, output and error pass
// their bytes through unchanged, and a reader of the output that went away (the read
// end of a pipe closed, as `| head -c1` does once it has its byte) makes a write fail
// with EPIPE like any other failed write, instead of ending the process without a word
// or a status of its own.
void prepare_standard_streams();

// A file opened for reading, or the errno value that kept it closed.
struct OpenedFile {
    int descriptor = -1;
    int error = 0;
};
[[nodiscard]] OpenedFile open_for_reading(const std::string& path);
void close_descriptor(int descriptor);

// One read(2) or write(2): the byte count, or -1 with errno set.
[[nodiscard]] long read_descriptor(int descriptor, char* buffer, std::size_t size);
[[nodiscard]] long write_descriptor(int descriptor, const char* bytes, std::size_t size);

}  // namespace scenario
