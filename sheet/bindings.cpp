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

// Routes edits and clicks on the sheet's controls to the operations they start. An edit goes
// through bound_operation() and a click through pressed_operation(); both then reach call(), which
// looks the operation up in this table and runs its entry. The table is indexed by enumerator
// value, so its entries must stand in the order of Operation: a swapped pair would compile and run
// the wrong operation. An entry left out would also compile, leaving the last element with an
// empty name and a null function pointer.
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

std::optional<Operation> bound_operation(Column column)
{
    switch (column) {
    case club_lengths: return Operation::fill_club_lengths;
    case head_weights: return Operation::fill_head_weights;
    case shaft_weights: return Operation::fill_shaft_weights;
    // An edit in the grip column runs a different operation from an edit of the grip weight input,
    // which runs fill_grip_weights.
    case grip_weights: return Operation::copy_first_grip;
    // Swing weight, MOI and the trims are results: editing them starts nothing.
    case swing_weights:
    case moments_of_inertia:
    case tip_trims:
    case butt_trims: break;
    }
    return std::nullopt;
}

std::optional<Operation> bound_operation(Input input)
{
    switch (input) {
    case raw_shaft_length:
    case raw_shaft_weight: return Operation::update_grams_per_inch;
    case tip_trim_step: return Operation::compute_trims;
    case grip_weight_input: return Operation::fill_grip_weights;
    // The steps and the length difference take effect when an operation that reads
    // them next runs.
    case raw_tip_trim:
    case length_step:
    case head_weight_step:
    case length_difference: break;
    }
    return std::nullopt;
}

void ProgramBindings::cell_changed(ClubSheet& sheet, Column column, int row)
{
    if (const std::optional<Operation> operation = bound_operation(column)) {
        // The fills take the changed row as the form's row index, and ignore it; a row
        // of the sheet fits in it.
        CallArguments arguments;
        arguments.row = static_cast<std::int16_t>(row);
        call(sheet, *operation, arguments);
    }
}

void ProgramBindings::input_changed(ClubSheet& sheet, Input input)
{
    // No operation bound to an input takes a row.
    if (const std::optional<Operation> operation = bound_operation(input)) {
        // The default arguments (row 1, length_switch) go unread here: the table entries of the
        // operations bound to inputs pass on only the sheet.
        call(sheet, *operation, CallArguments{});
    }
}

Operation pressed_operation(Button button)
{
    switch (button) {
    case set_start_selector: return Operation::cycle_set_start;
    case calculate_button: return Operation::recalculate;
    case trim_direction_selector: return Operation::cycle_trim_direction;
    case length_switch:
    case shaft_weight_switch:
    case head_weight_switch:
    case grip_switch: break;
    }
    // The fill switches share this return, and so would a button added without a case of its own.
    return Operation::toggle_fill_switch;
}

void press(ClubSheet& sheet, Button button)
{
    CallArguments arguments;
    // Set for every button, though only the toggle_fill_switch entry reads it: grip_switch toggles
    // that very switch, while calculate_button runs recalculate, which drops it.
    arguments.fill_switch = button;
    call(sheet, pressed_operation(button), arguments);
}

const NamedOperation& named_operation(Operation operation)
{
    // The index is not range-checked, so the operation must be one of the enumerators. The
    // reference stays valid for the whole run, as the table is static.
    return named_operations[index(operation)];
}

std::optional<Operation> find_operation(std::string_view name)
{
    for (std::size_t i = 0; i < named_operations.size(); ++i) {
        if (named_operations[i].name == name) {
            // The position is the enumerator's value: "compute_trims" matches at i = 6, which is
            // Operation::compute_trims. The match is exact, case included.
            return static_cast<Operation>(i);
        }
    }
    return std::nullopt;
}

void call(ClubSheet& sheet, Operation operation, const CallArguments& arguments)
{
    // Nothing checks that the caller filled in the field that the entry's Argument names:
    // toggle_fill_switch called with default arguments toggles length_switch.
    named_operation(operation).run(sheet, arguments);
}

}  // namespace sheet
