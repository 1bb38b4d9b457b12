// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a scenario file for the replayer, taken in as the replayer takes in a
// file. Whatever the file holds and however its reading goes, the reading gives either
// the whole text or a reason that holds, replay ends with 0 (every expectation held),
// 1 (one failed) or 2 (malformed), and nothing stops the process. What replay prints on
// its output is not looked at; each of its messages is one line, about a line of the
// file, with nothing left in it that printable() would escape.
//
// The bytes are the file, read in one piece, unless the first is 0xFF. Then the next
// four steer the reading and the rest is the file:
//   piece     how many bytes each read hands over at most, 1 to 256
//   line      the bound on a line's length, 1 to 255; 0 for the replayer's own
//   file      the bound on the file's size, four bytes a step; 0 for the replayer's own
//   error     0: the file ends after its last byte; otherwise a read fails in its place,
//             with an errno value picked by this byte, so the file never ends

#include "messages.h"
#include "scenario.h"
#include "scenario_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "scenario: %s\n", what.c_str());
    std::abort();
}

constexpr std::uint8_t steered_reading = 0xFF;

constexpr std::array<int, 5> read_errors = {EIO, EISDIR, EBADF, EINVAL, ENOMEM};

struct Reading {
    std::size_t piece = SIZE_MAX;
    scenario::ReadLimits limits;
    int error = 0;
    std::string_view file;
};

Reading reading_of(std::string_view bytes)
{
    Reading reading;
    if (bytes.empty() || static_cast<std::uint8_t>(bytes.front()) != steered_reading) {
        reading.file = bytes;
        return reading;
    }
    std::array<std::uint8_t, 4> steer{};
    for (std::size_t i = 0; i < steer.size() && i + 1 < bytes.size(); ++i) {
        steer[i] = static_cast<std::uint8_t>(bytes[i + 1]);
    }
    reading.piece = std::size_t{steer[0]} + 1;
    if (steer[1] != 0) {
        reading.limits.line_length = steer[1];
    }
    if (steer[2] != 0) {
        reading.limits.file_size = std::size_t{steer[2]} * 4;
    }
    if (steer[3] != 0) {
        reading.error = read_errors[steer[3] % read_errors.size()];
    }
    reading.file = bytes.substr(std::min<std::size_t>(5, bytes.size()));
    return reading;
}

std::size_t longest_line(std::string_view text)
{
    std::size_t longest = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        longest = std::max(longest, end);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return longest;
}

// The text read must be the file itself, and a reason must be true of the file or of
// the failing read.
scenario::ScenarioText read_checked(const Reading& reading)
{
    std::size_t position = 0;
    const scenario::ScenarioText read = scenario::read_scenario(
        [&](char* buffer, std::size_t size) {
            const std::size_t count =
                std::min({reading.piece, size, reading.file.size() - position});
            if (count == 0 && reading.error != 0) {
                return scenario::Chunk{0, reading.error};
            }
            std::memcpy(buffer, reading.file.data() + position, count);
            position += count;
            return scenario::Chunk{count, 0};
        },
        reading.limits);
    const bool too_long = longest_line(reading.file) > reading.limits.line_length ||
                          reading.file.size() > reading.limits.file_size;
    if (read.failure.empty()) {
        if (reading.error != 0 || too_long) {
            fail("a reading that could not succeed gave a text");
        }
        if (read.text != reading.file) {
            fail("the text read is not the file");
        }
    } else {
        if (!read.text.empty()) {
            fail("a failed reading kept a text");
        }
        if (reading.error != 0 && read.failure == std::strerror(reading.error)) {
            return read;
        }
        if (!too_long) {
            fail("a reading failed for no reason: " + read.failure);
        }
    }
    return read;
}

constexpr std::string_view source = "fuzz\ninput";

// Every message names the file and a line, on a line of its own, and holds only
// printable UTF-8; there is one for each failure, and none without.
void check_messages(std::string_view errors, int status)
{
    if ((status == 0) != errors.empty()) {
        fail("replay ended with " + std::to_string(status) + " and said \"" + std::string(errors) +
             "\"");
    }
    constexpr std::string_view start = "sheet_replay: fuzz\\ninput: line ";
    while (!errors.empty()) {
        const std::size_t end = errors.find('\n');
        if (end == std::string_view::npos) {
            fail("a message does not end its line");
        }
        const std::string_view message = errors.substr(0, end);
        if (!message.starts_with(start)) {
            fail("a message names no file and line: " + std::string(message));
        }
        if (scenario::printable(message) != message) {
            fail("a message holds bytes that are not printable: " + std::string(message));
        }
        errors.remove_prefix(end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Reading reading = reading_of(std::string_view(reinterpret_cast<const char*>(data), size));
    const scenario::ScenarioText read = read_checked(reading);
    if (!read.failure.empty()) {
        return 0;
    }
    std::ostringstream out;
    std::ostringstream errors;
    const int status = scenario::replay(read.text, source, out, errors);
    if (status != 0 && status != 1 && status != 2) {
        fail("replay returned " + std::to_string(status));
    }
    check_messages(errors.str(), status);
    return 0;
}
