// SPDX-License-Identifier: GPL-3.0-or-later
#include "change_bindings.h"

#include "fills.h"
#include "nesting_depth.h"
#include "trims.h"

#include <cstdint>

#ifdef KORVANE_COUNT_NESTING
#include <algorithm>
#include <array>
#include <cstddef>
#endif

namespace sheet {
namespace {

#ifdef KORVANE_COUNT_NESTING

std::array<int, bound_operation_count> depths{};
std::array<int, bound_operation_count> deepest{};

std::size_t slot(BoundOperation operation)
{
    return static_cast<std::size_t>(operation);
}

// One run of a bound operation, counted for as long as it is under way.
class Nested {
public:
    explicit Nested(BoundOperation operation) : slot_(slot(operation))
    {
        ++depths[slot_];
        deepest[slot_] = std::max(deepest[slot_], depths[slot_]);
    }
    ~Nested() { --depths[slot_]; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

private:
    std::size_t slot_;
};

#else

class Nested {
public:
    explicit Nested(BoundOperation /*operation*/) {}
};

#endif

template <typename Run> void run_counted(BoundOperation operation, Run run)
{
    const Nested nested(operation);
    run();
}

}  // namespace

#ifdef KORVANE_COUNT_NESTING

int nesting_depth(BoundOperation operation)
{
    return depths[slot(operation)];
}

int deepest_nesting(BoundOperation operation)
{
    return deepest[slot(operation)];
}

void reset_deepest_nesting()
{
    deepest = depths;
}

#endif

void run_bound_operation(ClubSheet& sheet, Column column, int row)
{
    // The fills ignore the row they are given: each recomputes its whole column.
    const auto changed_row = static_cast<std::int16_t>(row);
    switch (column) {
    case Column::Text1:
        run_counted(BoundOperation::fill_club_lengths,
                    [&] { fill_club_lengths(sheet, changed_row); });
        break;
    case Column::Text2:
        run_counted(BoundOperation::fill_head_weights,
                    [&] { fill_head_weights(sheet, changed_row); });
        break;
    case Column::Text3:
        run_counted(BoundOperation::fill_shaft_weights,
                    [&] { fill_shaft_weights(sheet, changed_row); });
        break;
    case Column::Text4:
        run_counted(BoundOperation::copy_first_grip, [&] { copy_first_grip(sheet, changed_row); });
        break;
    // Swing weight, MOI and the trims are results: editing them starts nothing.
    case Column::Text5:
    case Column::Text6:
    case Column::Text7:
    case Column::Text8: break;
    }
}

void run_bound_operation(ClubSheet& sheet, Input input)
{
    switch (input) {
    case Input::Text9:
    case Input::Text10:
        run_counted(BoundOperation::update_grams_per_inch, [&] { update_grams_per_inch(sheet); });
        break;
    case Input::Text13:
        run_counted(BoundOperation::compute_trims, [&] { compute_trims(sheet); });
        break;
    case Input::Text15:
        run_counted(BoundOperation::fill_grip_weights, [&] { fill_grip_weights(sheet); });
        break;
    // The steps and the length difference take effect when an operation that reads
    // them next runs.
    case Input::Text11:
    case Input::Text12:
    case Input::Text14:
    case Input::Text16: break;
    }
}

}  // namespace sheet
