// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a scenario file for the replayer. Whatever the file holds, replay ends
// with 0 (every expectation held), 1 (one failed) or 2 (malformed), and never stops
// the process; what it prints is not looked at.

#include "scenario.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ostringstream out;
    std::ostringstream errors;
    const int status = scenario::replay(text, out, errors);
    if (status != 0 && status != 1 && status != 2) {
        std::fprintf(stderr, "scenario: replay returned %d\n", status);
        std::abort();
    }
    return 0;
}
