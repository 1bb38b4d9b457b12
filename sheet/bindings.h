// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the controls run, and what they are called. The sheet knows no operation and the
// operations know no control: this is the one place that ties them together, and the
// window, the scenario replayer, the fuzz targets and the tests all go through it, so
// that the same action runs the same thing wherever it comes from.
//
//   - the operations: one table, each by its enumerator or its name (find_operation),
//     and one place that runs them, call(); an edit and a click run theirs through it;
//   - an edit of a cell or input: bound_operation(), which ProgramBindings run; the
//     program builds one ProgramBindings beside each sheet and hands it to the sheet;
//   - a click on a button: press();
//   - the controls' names: control_name() and the names built from it.

#include "club_sheet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// Every operation a control or a scenario runs, in the order of the table of their
// names and what each runs.
enum class Operation : std::uint8_t {
    update_grams_per_inch,
    fill_club_lengths,
    fill_head_weights,
    fill_shaft_weights,
    fill_grip_weights,
    copy_first_grip,
    compute_trims,
    compute_swing_weights,
    compute_moi,
    recalculate,
    cycle_trim_direction,
    cycle_set_start,
    toggle_fill_switch,
};

inline constexpr int operation_count = 13;

// What an operation is called with, besides the sheet: a row (which it ignores, as
// every operation does), a fill switch, or nothing.
enum class Argument : std::uint8_t { none, row, fill_switch };

struct CallArguments {
    std::int16_t row = 1;
    Button fill_switch = length_switch;
};

struct NamedOperation {
    std::string_view name;
    Argument argument;
    void (*run)(ClubSheet& sheet, const CallArguments& arguments);
};

[[nodiscard]] const NamedOperation& named_operation(Operation operation);
[[nodiscard]] std::optional<Operation> find_operation(std::string_view name);

// Runs the operation: the one way every edit, click and call runs one.
void call(ClubSheet& sheet, Operation operation, const CallArguments& arguments);

// What a change of the box's text runs, called with the changed row: the column's fill
// or copy, the weight per inch, the trims, the grip weights. Nothing for the result
// columns, and nothing for the steps and the length difference, which take effect when
// an operation that reads them next runs.
[[nodiscard]] std::optional<Operation> bound_operation(Column column);
[[nodiscard]] std::optional<Operation> bound_operation(Input input);

// Each changed text runs its bound operation. They hold no state: the program builds
// one beside each sheet (the window's, the replayer's, each test's), and any number of
// sheets may share one.
class ProgramBindings final : public ChangeBindings {
public:
    void cell_changed(ClubSheet& sheet, Column column, int row) override;
    void input_changed(ClubSheet& sheet, Input input) override;
};

// What a click on the button runs: the set start and trim direction selectors step
// round their cycles, CALCULATE recalculates the sheet, a fill switch toggles.
[[nodiscard]] Operation pressed_operation(Button button);
void press(ClubSheet& sheet, Button button);

// The controls' names, which scenario files, the window's object names and screen
// readers' trees use: Text1 to Text8 for the columns, Text9 to Text16 for the inputs,
// Command1 to Command7 for the buttons.
[[nodiscard]] std::string_view control_name(Column column);
[[nodiscard]] std::string_view control_name(Input input);
[[nodiscard]] std::string_view control_name(Button button);

// Whether a word is spelt as a button's name is, whether or not a button has that name.
[[nodiscard]] bool looks_like_button_name(std::string_view word);

// One cell as scenario files and reports write it, "Text1[3]".
[[nodiscard]] std::string cell_name(Column column, int row);

// What a name as above names; only rows 0 to 11, written as cell_name writes them.
struct CellAt {
    Column column;
    int row;
};
[[nodiscard]] std::optional<CellAt> find_cell(std::string_view name);
[[nodiscard]] std::optional<Input> find_input(std::string_view name);
[[nodiscard]] std::optional<Button> find_button(std::string_view name);

// The window's object names: a column or the row labels are arrays of controls, whose
// elements are named with the row in parentheses, "Text1(3)" and "Label1(3)"; the
// column headers are Label2 to Label9 and the input labels Label10 to Label17.
[[nodiscard]] std::string cell_object_name(Column column, int row);
[[nodiscard]] std::string row_label_object_name(int row);
[[nodiscard]] std::string_view header_object_name(Column column);
[[nodiscard]] std::string_view input_label_object_name(Input input);

}  // namespace sheet
