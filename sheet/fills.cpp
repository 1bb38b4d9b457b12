// SPDX-License-Identifier: GPL-3.0-or-later
#include "fills.h"

#include "precision.h"
#include "step_result.h"

#include <optional>
#include <string>

namespace sheet {
namespace {

using enum Column;
using enum Input;
using enum Button;

constexpr int first_wedge_row = 9;
constexpr int nine_iron_row = 8;

bool is_off(const ClubSheet& sheet, Button fill_switch)
{
    return sheet.caption(fill_switch) == "OFF";
}

std::optional<float> raw_shaft_grams_per_inch(const ClubSheet& sheet)
{
    const std::optional<double> raw_weight = sheet.read_lenient(Text10);
    const std::optional<double> raw_length = sheet.read_lenient(Text9);
    if (!raw_weight || !raw_length || *raw_length == 0.0) {
        return std::nullopt;
    }
    return to_single(*raw_weight / *raw_length);
}

// The row above and the step are read afresh for every row, after the row above was
// written, so each row starts from the text above it and never from a running total.
std::optional<double> club_length_below(const ClubSheet& sheet, int row)
{
    const std::optional<double> above = sheet.read_lenient(Text1, row - 1);
    const std::optional<double> length_step = sheet.read_lenient(Text12);
    if (!above || !length_step) {
        return std::nullopt;
    }
    return finite(*above - *length_step);
}

std::optional<double> head_weight_below(const ClubSheet& sheet, int row)
{
    const std::optional<double> above = sheet.read_lenient(Text2, row - 1);
    const std::optional<double> weight_step = sheet.read_lenient(Text14);
    if (!above || !weight_step) {
        return std::nullopt;
    }
    return finite(*above + *weight_step);
}

// Every intermediate value passes through temp, as a single. The text is formed before
// it is written: the write may start a nested pass that sets temp afresh.
std::optional<float> shaft_weight(ClubSheet& sheet, int row)
{
    // The only strict reading of the fills: a length with a unit behind it is no length.
    const std::optional<double> club_length = sheet.read_strict(Text1, row);
    if (!club_length) {
        return std::nullopt;
    }
    // The product is formed in double and rounded once, as it is stored.
    const std::optional<float> weight = to_single(*club_length * double{sheet.grams_per_inch});
    if (!weight) {
        return std::nullopt;
    }
    sheet.temp = *weight;
    // Truncated, not rounded, to hundredths of a gram, in single precision throughout:
    // the product by 100 is rounded to single before it is truncated.
    const std::optional<float> hundredths = finite(std::trunc(sheet.temp * 100.0f));
    if (!hundredths) {
        return std::nullopt;
    }
    sheet.temp = *hundredths;
    sheet.temp = sheet.temp / 100.0f;
    return sheet.temp;
}

}  // namespace

void update_grams_per_inch(ClubSheet& sheet)
{
    sheet.grams_per_inch = raw_shaft_grams_per_inch(sheet).value_or(0.0f);
}

void fill_club_lengths(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, Command4)) {
        return;
    }
    for (int row = 1; row <= nine_iron_row; ++row) {
        write_result(sheet, Text1, row, club_length_below(sheet, row));
    }
    // The wedges take the 9 iron's text as it stands, read again for each copy since a
    // nested pass may have rewritten it.
    for (int row = row_count - 1; row >= first_wedge_row; --row) {
        sheet.set_text(Text1, row, sheet.text(Text1, nine_iron_row));
    }
}

void fill_head_weights(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, Command6)) {
        return;
    }
    for (int row = 1; row < row_count; ++row) {
        write_result(sheet, Text2, row, head_weight_below(sheet, row));
    }
}

void fill_shaft_weights(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, Command5)) {
        return;
    }
    for (int row = 0; row < row_count; ++row) {
        write_result(sheet, Text3, row, shaft_weight(sheet, row));
    }
}

void fill_grip_weights(ClubSheet& sheet)
{
    if (is_off(sheet, Command7)) {
        return;
    }
    // Copied as text: a grip weight with a unit, or no text at all, is copied as it is.
    for (int row = 0; row < row_count; ++row) {
        sheet.set_text(Text4, row, sheet.text(Text15));
    }
}

void copy_first_grip(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, Command7)) {
        return;
    }
    for (int row = 1; row < row_count; ++row) {
        sheet.set_text(Text4, row, sheet.text(Text4, 0));
    }
}

void toggle_fill_switch(ClubSheet& sheet, Button fill_switch)
{
    if (fill_switch != Command4 && fill_switch != Command5 && fill_switch != Command6 &&
        fill_switch != Command7) {
        return;
    }
    if (sheet.caption(fill_switch) == "ON") {
        sheet.set_caption(fill_switch, "OFF");
        return;
    }
    // The caption first, so that the fill's own switch test lets it through.
    sheet.set_caption(fill_switch, "ON");
    switch (fill_switch) {
    case Command4: fill_club_lengths(sheet, 1); break;
    case Command5: fill_shaft_weights(sheet, 1); break;
    case Command6: fill_head_weights(sheet, 1); break;
    default: fill_grip_weights(sheet); break;
    }
}

}  // namespace sheet
