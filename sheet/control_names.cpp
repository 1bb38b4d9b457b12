// SPDX-License-Identifier: GPL-3.0-or-later
#include "bindings.h"

#include <array>
#include <cstddef>

namespace sheet {
namespace {

// Translates between the sheet's enumerations and the controls' names. Going to a name indexes an
// array; going back searches the same array and turns the position found into the enumerator, so
// each array must keep the order of its enumeration. A cell has two spellings: find_cell reads
// back the one in square brackets, while the one in round brackets is only written here.
constexpr std::array<std::string_view, column_count> column_names = {
    "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8",
};
constexpr std::array<std::string_view, input_count> input_names = {
    "Text9", "Text10", "Text11", "Text12", "Text13", "Text14", "Text15", "Text16",
};
constexpr std::array<std::string_view, button_count> button_names = {
    "Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7",
};
constexpr std::string_view button_name_stem = "Command";

constexpr std::string_view row_label_array = "Label1";
// Starts at Label2 because the row labels share Label1, so the header of Text1 is Label2.
constexpr std::array<std::string_view, column_count> header_names = {
    "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9",
};
constexpr std::array<std::string_view, input_count> input_label_names = {
    "Label10", "Label11", "Label12", "Label13", "Label14", "Label15", "Label16", "Label17",
};

std::string element_name(std::string_view array, char open, int row, char close)
{
    return std::string(array) + open + std::to_string(row) + close;
}

// The match is exact, case included. The cast holds because the enumerators count up from 0
// without gaps.
template <typename Enum, std::size_t count>
std::optional<Enum> find_name(const std::array<std::string_view, count>& names,
                              std::string_view name)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i] == name) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

// Compares with the written form of each row instead of parsing, so "01", "+1" and "12" are all
// refused.
std::optional<int> find_row(std::string_view text)
{
    for (int row = 0; row < row_count; ++row) {
        if (text == std::to_string(row)) {
            return row;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view control_name(Column column)
{
    return column_names[index(column)];
}

std::string_view control_name(Input input)
{
    return input_names[index(input)];
}

std::string_view control_name(Button button)
{
    return button_names[index(button)];
}

// Tests the stem alone: "Command9" passes here although find_button does not find it.
bool looks_like_button_name(std::string_view word)
{
    return word.starts_with(button_name_stem);
}

std::string cell_name(Column column, int row)
{
    return element_name(control_name(column), '[', row, ']');
}

std::optional<CellAt> find_cell(std::string_view name)
{
    const std::size_t open = name.find('[');
    // With a '[' at open and a ']' at the end, the size is at least open + 2, so the row's length
    // below cannot wrap around. "Text3[4]" has open 5 and size 8, which leaves one character, "4".
    if (open == std::string_view::npos || !name.ends_with(']')) {
        return std::nullopt;
    }
    const std::optional<Column> column = find_name<Column>(column_names, name.substr(0, open));
    const std::optional<int> row = find_row(name.substr(open + 1, name.size() - open - 2));
    if (!column || !row) {
        return std::nullopt;
    }
    return CellAt{*column, *row};
}

std::optional<Input> find_input(std::string_view name)
{
    return find_name<Input>(input_names, name);
}

std::optional<Button> find_button(std::string_view name)
{
    return find_name<Button>(button_names, name);
}

std::string cell_object_name(Column column, int row)
{
    return element_name(control_name(column), '(', row, ')');
}

std::string row_label_object_name(int row)
{
    return element_name(row_label_array, '(', row, ')');
}

std::string_view header_object_name(Column column)
{
    return header_names[index(column)];
}

std::string_view input_label_object_name(Input input)
{
    return input_label_names[index(input)];
}

}  // namespace sheet
