// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How deeply the operations bound to cells nest. A fill that rewrites its own column
// runs again inside each write that changes a row, so one edit can have the same fill
// under way several times at once; how many is bounded by the rows a cascade changes.
//
// The count exists only in builds that define KORVANE_COUNT_NESTING (the fuzz build,
// which checks the bound after every step); an ordinary build has no counter at all and
// pays nothing for it.

#include <cstdint>

namespace sheet {

// The operations change_bindings.cpp runs when a text changes.
enum class BoundOperation : std::uint8_t {
    update_grams_per_inch,  // Text9, Text10
    fill_club_lengths,      // Text1
    fill_head_weights,      // Text2
    fill_shaft_weights,     // Text3
    copy_first_grip,        // Text4
    compute_trims,          // Text13
    fill_grip_weights,      // Text15
};

inline constexpr int bound_operation_count = 7;

#ifdef KORVANE_COUNT_NESTING

// How many runs of the operation, started by a changed text, are under way right now.
[[nodiscard]] int nesting_depth(BoundOperation operation);

// The most runs of the operation there have been at once since the last reset.
[[nodiscard]] int deepest_nesting(BoundOperation operation);

void reset_deepest_nesting();

#endif

}  // namespace sheet
