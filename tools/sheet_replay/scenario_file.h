// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Taking in a scenario file, from whatever the replayer was given as one: a file, a
// pipe, a terminal, or by mistake a directory, a device or an endless stream. A
// scenario is a few kilobytes; the bounds keep a wrong file from taking all the memory,
// and every way a file cannot be taken in is a reason to tell, never an abort.

#include <cstddef>
#include <functional>
#include <string>

namespace scenario {

struct ReadLimits {
    std::size_t line_length = std::size_t{1} << 20;  // bytes, without the line feed
    std::size_t file_size = std::size_t{16} << 20;   // bytes
};

// One read from the source, as read(2) gives it: the bytes it put into the buffer, none
// at the end of the source, or else the errno value that stopped it.
struct Chunk {
    std::size_t count = 0;
    int error = 0;
};
using ReadSome = std::function<Chunk(char* buffer, std::size_t size)>;

// The whole text, or why there is none: the system's reason for a failed read, or the
// bound the file went past.
struct ScenarioText {
    std::string text;
    std::string failure;
};

[[nodiscard]] ScenarioText read_scenario(const ReadSome& read_some, const ReadLimits& limits = {});

}  // namespace scenario
