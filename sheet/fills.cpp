// SPDX-License-Identifier: GPL-3.0-or-later
#include "fills.h"

#include "precision.h"
#include "step_result.h"

#include <optional>
#include <string>

namespace sheet {
namespace {

constexpr int first_wedge_row = 9;
constexpr int nine_iron_row = 8;

bool is_off(const ClubSheet& sheet, Button fill_switch)
{
    return sheet.caption(fill_switch) == "OFF";
}

std::optional<float> raw_shaft_grams_per_inch(const ClubSheet& sheet)
{
    const std::optional<double> raw_weight = sheet.read_lenient(raw_shaft_weight);
    const std::optional<double> raw_length = sheet.read_lenient(raw_shaft_length);
    if (!raw_weight || !raw_length || *raw_length == 0.0) {
        return std::nullopt;
    }
    return to_single(*raw_weight / *raw_length);
}

// The row above and the step are read afresh for every row, after the row above was
// written, so each row starts from the text above it and never from a running total.
std::optional<double> club_length_below(const ClubSheet& sheet, int row)
{
    const std::optional<double> above = sheet.read_lenient(club_lengths, row - 1);
    const std::optional<double> step = sheet.read_lenient(length_step);
    if (!above || !step) {
        return std::nullopt;
    }
    return finite(*above - *step);
}

std::optional<double> head_weight_below(const ClubSheet& sheet, int row)
{
    const std::optional<double> above = sheet.read_lenient(head_weights, row - 1);
    const std::optional<double> step = sheet.read_lenient(head_weight_step);
    if (!above || !step) {
        return std::nullopt;
    }
    return finite(*above + *step);
}

// Every intermediate value is stored into temp, as a single. The weight is returned
// rather than written here: the write may start a nested pass that sets temp afresh.
std::optional<float> shaft_weight(ClubSheet& sheet, int row)
{
    // The only strict reading of the fills: a length with a unit behind it is no length.
    const std::optional<double> club_length = sheet.read_strict(club_lengths, row);
    if (!club_length) {
        return std::nullopt;
    }
    // The product is formed in double and rounded once, as it is stored.
    const std::optional<float> weight = to_single(*club_length * double{sheet.grams_per_inch()});
    if (!weight) {
        return std::nullopt;
    }
    sheet.set_temp(*weight);
    // Truncated, not rounded, to hundredths of a gram, in single precision throughout:
    // the product by 100 is rounded to single before it is truncated.
    const std::optional<float> hundredths = finite(std::trunc(*weight * 100.0f));
    if (!hundredths) {
        return std::nullopt;
    }
    sheet.set_temp(*hundredths);
    const float truncated_weight = *hundredths / 100.0f;
    sheet.set_temp(truncated_weight);
    return truncated_weight;
}

}  // namespace

bool is_fill_switch(Button button)
{
    return button == length_switch || button == shaft_weight_switch ||
           button == head_weight_switch || button == grip_switch;
}

void update_grams_per_inch(ClubSheet& sheet)
{
    sheet.set_grams_per_inch(raw_shaft_grams_per_inch(sheet).value_or(0.0f));
}

void fill_club_lengths(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, length_switch)) {
        return;
    }
    for (int row = 1; row <= nine_iron_row; ++row) {
        write_result(sheet, club_lengths, row, club_length_below(sheet, row));
    }
    // The wedges take the 9 iron's text as it stands, read again for each copy since a
    // nested pass may have rewritten it.
    for (int row = row_count - 1; row >= first_wedge_row; --row) {
        sheet.set_text(club_lengths, row, sheet.text(club_lengths, nine_iron_row));
    }
}

void fill_head_weights(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, head_weight_switch)) {
        return;
    }
    for (int row = 1; row < row_count; ++row) {
        write_result(sheet, head_weights, row, head_weight_below(sheet, row));
    }
}

void fill_shaft_weights(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, shaft_weight_switch)) {
        return;
    }
    for (int row = 0; row < row_count; ++row) {
        write_result(sheet, shaft_weights, row, shaft_weight(sheet, row));
    }
}

void fill_grip_weights(ClubSheet& sheet)
{
    if (is_off(sheet, grip_switch)) {
        return;
    }
    // Copied as text: a grip weight with a unit, or no text at all, is copied as it is.
    for (int row = 0; row < row_count; ++row) {
        sheet.set_text(grip_weights, row, sheet.text(grip_weight_input));
    }
}

void copy_first_grip(ClubSheet& sheet, std::int16_t /*row*/)
{
    if (is_off(sheet, grip_switch)) {
        return;
    }
    for (int row = 1; row < row_count; ++row) {
        sheet.set_text(grip_weights, row, sheet.text(grip_weights, 0));
    }
}

void toggle_fill_switch(ClubSheet& sheet, Button fill_switch)
{
    if (!is_fill_switch(fill_switch)) {
        return;
    }
    if (sheet.caption(fill_switch) == "ON") {
        sheet.set_caption(fill_switch, "OFF");
        return;
    }
    // The caption first, so that the fill's own switch test lets it through.
    sheet.set_caption(fill_switch, "ON");
    switch (fill_switch) {
    case length_switch: fill_club_lengths(sheet, 1); break;
    case shaft_weight_switch: fill_shaft_weights(sheet, 1); break;
    case head_weight_switch: fill_head_weights(sheet, 1); break;
    default: fill_grip_weights(sheet); break;
    }
}

}  // namespace sheet
