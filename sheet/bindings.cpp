// SPDX-License-Identifier: GPL-3.0-or-later
#include "bindings.h"

#include "fills.h"
#include "recalculation.h"
#include "swing_weight.h"
#include "trims.h"

#include <array>
#include <cstddef>

namespace sheet {
namespace {

constexpr std::size_t index(auto enumerator)
{
    return static_cast<std::size_t>(enumerator);
}

class ProgramBindings final : public ChangeBindings {
public:
    void cell_changed(ClubSheet& sheet, Column column, int row) override
    {
        if (const std::optional<BoundOperation> operation = bound_operation(column)) {
            run_bound_operation(sheet, *operation, row);
        }
    }

    void input_changed(ClubSheet& sheet, Input input) override
    {
        if (const std::optional<BoundOperation> operation = bound_operation(input)) {
            run_bound_operation(sheet, *operation, 0);
        }
    }
};

constexpr std::array<NamedOperation, operation_count> named_operations = {{
    {"update_grams_per_inch", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { update_grams_per_inch(sheet); }},
    {"fill_club_lengths", Argument::row,
     [](ClubSheet& sheet, const CallArguments& arguments) {
         fill_club_lengths(sheet, arguments.row);
     }},
    {"fill_head_weights", Argument::row,
     [](ClubSheet& sheet, const CallArguments& arguments) {
         fill_head_weights(sheet, arguments.row);
     }},
    {"fill_shaft_weights", Argument::row,
     [](ClubSheet& sheet, const CallArguments& arguments) {
         fill_shaft_weights(sheet, arguments.row);
     }},
    {"fill_grip_weights", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { fill_grip_weights(sheet); }},
    {"copy_first_grip", Argument::row,
     [](ClubSheet& sheet, const CallArguments& arguments) {
         copy_first_grip(sheet, arguments.row);
     }},
    {"compute_trims", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { compute_trims(sheet); }},
    {"compute_swing_weights", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { compute_swing_weights(sheet); }},
    {"compute_moi", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { compute_moi(sheet); }},
    {"recalculate", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { recalculate(sheet); }},
    {"cycle_trim_direction", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { cycle_trim_direction(sheet); }},
    {"cycle_set_start", Argument::none,
     [](ClubSheet& sheet, const CallArguments&) { cycle_set_start(sheet); }},
    {"toggle_fill_switch", Argument::fill_switch,
     [](ClubSheet& sheet, const CallArguments& arguments) {
         toggle_fill_switch(sheet, arguments.fill_switch);
     }},
}};

}  // namespace

std::optional<BoundOperation> bound_operation(Column column)
{
    switch (column) {
    case club_lengths: return BoundOperation::fill_club_lengths;
    case head_weights: return BoundOperation::fill_head_weights;
    case shaft_weights: return BoundOperation::fill_shaft_weights;
    case grip_weights: return BoundOperation::copy_first_grip;
    // Swing weight, MOI and the trims are results: editing them starts nothing.
    case swing_weights:
    case moments_of_inertia:
    case tip_trims:
    case butt_trims: break;
    }
    return std::nullopt;
}

std::optional<BoundOperation> bound_operation(Input input)
{
    switch (input) {
    case raw_shaft_length:
    case raw_shaft_weight: return BoundOperation::update_grams_per_inch;
    case tip_trim_step: return BoundOperation::compute_trims;
    case grip_weight_input: return BoundOperation::fill_grip_weights;
    // The steps and the length difference take effect when an operation that reads
    // them next runs.
    case raw_tip_trim:
    case length_step:
    case head_weight_step:
    case length_difference: break;
    }
    return std::nullopt;
}

void run_bound_operation(ClubSheet& sheet, BoundOperation operation, int row)
{
    // The fills take the changed row as the form's row index, and ignore it.
    const auto changed_row = static_cast<std::int16_t>(row);
    switch (operation) {
    case BoundOperation::update_grams_per_inch: update_grams_per_inch(sheet); break;
    case BoundOperation::fill_club_lengths: fill_club_lengths(sheet, changed_row); break;
    case BoundOperation::fill_head_weights: fill_head_weights(sheet, changed_row); break;
    case BoundOperation::fill_shaft_weights: fill_shaft_weights(sheet, changed_row); break;
    case BoundOperation::copy_first_grip: copy_first_grip(sheet, changed_row); break;
    case BoundOperation::compute_trims: compute_trims(sheet); break;
    case BoundOperation::fill_grip_weights: fill_grip_weights(sheet); break;
    }
}

ChangeBindings& change_bindings()
{
    static ProgramBindings bindings;
    return bindings;
}

void press(ClubSheet& sheet, Button button)
{
    switch (button) {
    case set_start_selector: cycle_set_start(sheet); break;
    case calculate_button: recalculate(sheet); break;
    case trim_direction_selector: cycle_trim_direction(sheet); break;
    case length_switch:
    case shaft_weight_switch:
    case head_weight_switch:
    case grip_switch: toggle_fill_switch(sheet, button); break;
    }
}

const NamedOperation& named_operation(Operation operation)
{
    return named_operations[index(operation)];
}

std::optional<Operation> find_operation(std::string_view name)
{
    for (std::size_t i = 0; i < named_operations.size(); ++i) {
        if (named_operations[i].name == name) {
            return static_cast<Operation>(i);
        }
    }
    return std::nullopt;
}

void call(ClubSheet& sheet, Operation operation, const CallArguments& arguments)
{
    named_operation(operation).run(sheet, arguments);
}

}  // namespace sheet
