// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace scenario {

// Gathers a source of unknown size into one string, chunk by chunk, until a read yields no bytes.
// Each chunk is cut at its line feeds, and a piece is measured against both limits before it is
// appended. A failed read or a crossed limit drops the text gathered so far and returns only the
// reason, so the caller gets the whole text or none of it.
ScenarioText read_scenario(const ReadSome& read_some, const ReadLimits& limits)
{
    ScenarioText scenario;
    std::size_t line = 1;
    std::size_t line_length = 0;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const Chunk chunk = read_some(buffer.data(), buffer.size());
        if (chunk.error != 0) {
            return {{}, std::strerror(chunk.error)};
        }
        if (chunk.count == 0) {
            return scenario;
        }
        const char* const end = buffer.data() + std::min(chunk.count, buffer.size());
        for (const char* next = buffer.data(); next != end;) {
            const char* const feed = std::find(next, end, '\n');
            // Adds up across chunks, so a line split between two reads is measured whole; it
            // restarts only after a line feed.
            line_length += static_cast<std::size_t>(feed - next);
            // Checked before the bytes are kept, so that nothing past a bound is ever held.
            if (line_length > limits.line_length) {
                return {{},
                        "line " + std::to_string(line) + " is longer than " +
                            std::to_string(limits.line_length) + " bytes"};
            }
            const char* const kept_end = feed == end ? end : feed + 1;
            if (scenario.text.size() + static_cast<std::size_t>(kept_end - next) >
                limits.file_size) {
                return {{},
                        "the file is longer than " + std::to_string(limits.file_size) + " bytes"};
            }
            scenario.text.append(next, kept_end);
            if (feed != end) {
                ++line;
                line_length = 0;
            }
            next = kept_end;
        }
    }
}

}  // namespace scenario
