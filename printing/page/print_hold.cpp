// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_hold.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace printing {

void print_hold(std::string_view phase, const std::function<bool()>& given_up)
{
    static const std::string held_at = [] {
        const char* setting = std::getenv("KORVANE_PRINT_HOLD");
        return std::string(setting != nullptr ? setting : "");
    }();
    if (held_at != phase) {
        return;
    }
    std::fprintf(stderr, "korvane: print held at %s\n", held_at.c_str());
    std::fflush(stderr);
    if (phase == "asking") {
        return;
    }
    // A test hook only: a plain look every few milliseconds is enough.
    while (!given_up()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace printing
