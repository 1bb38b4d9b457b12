// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario.h"

#include "json_text.h"
#include "library_gaps.h"

#include <charconv>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>

namespace scenario {

using sheet::Button;
using sheet::ClubSheet;
using sheet::Column;
using sheet::Input;
using text_formats::write_json_string;

std::string box_name(const TextBox& box)
{
    // TextBox has two alternatives, so when this finds no Cell, the std::get below can't throw for
    // a box that holds a value.
    if (const Cell* cell = std::get_if<Cell>(&box)) {
        return sheet::cell_name(cell->column, cell->row);
    }
    return std::string(sheet::control_name(std::get<Input>(box)));
}

std::string grams_per_inch_text(const ClubSheet& sheet)
{
    // %.9g is enough digits to tell any two singles apart; to_chars writes it as C's
    // printf does in the C locale.
    char buffer[32];
    // Widening a single to double is exact, so the nine significant digits are those of the stored
    // value: one tenth gives 0.100000001.
    const auto [end, error] = library_gaps::to_chars_general(std::begin(buffer), std::end(buffer),
                                                             double{sheet.grams_per_inch()}, 9);
    // No terminating zero is written, hence the range up to end; a failed conversion gives an
    // empty string.
    return std::string(buffer, error == std::errc{} ? end : buffer);
}

void dump(const ClubSheet& sheet, std::ostream& out)
{
    std::ostringstream lines;
    // The order of all_columns is the order of the output, with a column's rows kept together.
    for (const Column column : sheet::all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            lines << box_name(Cell{column, row}) << " "
                  << write_json_string(sheet.text(column, row)) << "\n";
        }
    }
    for (const Input input : sheet::all_inputs) {
        lines << sheet::control_name(input) << " " << write_json_string(sheet.text(input)) << "\n";
    }
    for (const Button button : sheet::all_buttons) {
        lines << sheet::control_name(button) << " " << write_json_string(sheet.caption(button))
              << " " << write_json_string(sheet.tag(button)) << "\n";
    }
    // "end" comes last, so a dump that was cut short can be told from a whole one.
    lines << "grams_per_inch " << grams_per_inch_text(sheet) << "\nend\n";
    out << lines.str();
}

}  // namespace scenario
