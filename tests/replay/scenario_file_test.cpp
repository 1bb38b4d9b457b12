// SPDX-License-Identifier: GPL-3.0-or-later
// Taking in a scenario file in whatever pieces the system hands it over, up to the
// bounds on a line and on the file, and telling why when it cannot.

#include "scenario_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace {

using scenario::Chunk;
using scenario::ReadLimits;
using scenario::ScenarioText;

// A source that hands over `bytes` at most `piece` at a time, and then fails with
// `error` instead of ending, when that is not 0.
ScenarioText read_in_pieces(const std::string& bytes, std::size_t piece, int error,
                            const ReadLimits& limits)
{
    std::size_t position = 0;
    return scenario::read_scenario(
        [&](char* buffer, std::size_t size) {
            const std::size_t count = std::min({piece, size, bytes.size() - position});
            if (count == 0 && error != 0) {
                return Chunk{0, error};
            }
            std::memcpy(buffer, bytes.data() + position, count);
            position += count;
            return Chunk{count, 0};
        },
        limits);
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::size_t piece;
    int error;
    std::string failure;  // empty when the whole text must come back
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadScenario : public testing::TestWithParam<ReadCase> {};

// Lines of at most 4 bytes, files of at most 12.
TEST_P(ReadScenario, TakesTheWholeTextOrSaysWhy)
{
    const ReadCase& c = GetParam();
    const ScenarioText read = read_in_pieces(c.bytes, c.piece, c.error, {4, 12});
    EXPECT_EQ(read.failure, c.failure);
    EXPECT_EQ(read.text, c.failure.empty() ? c.bytes : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadScenario,
    testing::Values(ReadCase{"empty_file", "", 1000, 0, ""},
                    ReadCase{"in_one_piece", "dump\ndump\n", 1000, 0, ""},
                    ReadCase{"byte_by_byte", "dump\ndump\n", 1, 0, ""},
                    ReadCase{"last_line_without_line_feed", "dump\ndump", 3, 0, ""},
                    ReadCase{"lines_at_the_bound", "abcd\nefgh\n12", 5, 0, ""},
                    ReadCase{"file_at_the_bound", "ab\ncd\nef\ngh\n", 2, 0, ""},
                    ReadCase{"first_line_past_the_bound", "abcde\n", 1000, 0,
                             "line 1 is longer than 4 bytes"},
                    ReadCase{"line_past_the_bound_across_pieces", "ab\nabcde\n", 2, 0,
                             "line 2 is longer than 4 bytes"},
                    ReadCase{"endless_line_without_line_feed", std::string(64, '\0'), 7, 0,
                             "line 1 is longer than 4 bytes"},
                    ReadCase{"file_past_the_bound", "ab\ncd\nef\ngh\ni", 1000, 0,
                             "the file is longer than 12 bytes"},
                    ReadCase{"error_at_the_start", "", 1000, EISDIR, std::strerror(EISDIR)},
                    ReadCase{"error_after_some_lines", "dump\ndump\n", 3, EIO, std::strerror(EIO)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
