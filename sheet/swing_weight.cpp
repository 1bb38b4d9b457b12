// SPDX-License-Identifier: GPL-3.0-or-later
#include "swing_weight.h"

#include "number_rules.h"
#include "precision.h"
#include "step_result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {
namespace {

using enum Column;

struct LetterBracket {
    float below;  // the bracket holds swing values below this and not below the last one
    std::string_view letter;
    float offset;
};

// Ten points to a letter, 40 being the start of D. Both of the two lowest brackets
// write A: everything below 10, negative values included, with offset 0.
constexpr std::array<LetterBracket, 7> letter_brackets = {{
    {10.0f, "A", 0.0f},
    {20.0f, "A", 10.0f},
    {30.0f, "B", 20.0f},
    {40.0f, "C", 30.0f},
    {50.0f, "D", 40.0f},
    {60.0f, "E", 50.0f},
    {70.0f, "F", 60.0f},
}};

std::optional<LetterBracket> letter_bracket(float swing_value)
{
    for (const LetterBracket& bracket : letter_brackets) {
        if (swing_value < bracket.below) {
            return bracket;
        }
    }
    return std::nullopt;
}

// Stores a step's double result into temp, rounded to single; false when it left the
// single range.
bool store_temp(ClubSheet& sheet, double value)
{
    const std::optional<float> stored = to_single(value);
    if (stored) {
        sheet.temp = *stored;
    }
    return stored.has_value();
}

bool store_temp(ClubSheet& sheet, float value)
{
    const std::optional<float> stored = finite(value);
    if (stored) {
        sheet.temp = *stored;
    }
    return stored.has_value();
}

// The swing weight text of one row, following the steps in their order and precision:
// an algebraically equal rearrangement gives other digits. Steps 1 to 4 form, in
// gram-inches, the balance moment about a point 14 inches from the grip end, with the
// head at the far end, the shaft's weight at its middle and the grip's 10 inches from
// that point. Each step reads its cells afresh.
std::optional<std::string> swing_weight(ClubSheet& sheet, int row)
{
    const std::optional<double> club_length = sheet.read_lenient(Text1, row);
    if (!club_length || !store_temp(sheet, *club_length)) {
        return std::nullopt;
    }

    std::optional<double> head = sheet.read_lenient(Text2, row);
    std::optional<double> shaft = sheet.read_lenient(Text3, row);
    if (!head || !shaft || !store_temp(sheet, double{sheet.temp} * (*head + *shaft / 2))) {
        return std::nullopt;
    }

    head = sheet.read_lenient(Text2, row);
    shaft = sheet.read_lenient(Text3, row);
    if (!head || !shaft || !store_temp(sheet, double{sheet.temp} - 14 * (*head + *shaft))) {
        return std::nullopt;
    }

    const std::optional<double> grip = sheet.read_lenient(Text4, row);
    if (!grip || !store_temp(sheet, double{sheet.temp} - 10 * *grip)) {
        return std::nullopt;
    }

    // From here on single precision, each operation rounded before the next: 50
    // gram-inches to a point, less 124 points, truncated to tenths before the 40
    // points are added, so values move toward 40 from both sides.
    if (!store_temp(sheet, sheet.temp / 50.0f - 124.0f) || !store_temp(sheet, sheet.temp * 10.0f) ||
        !store_temp(sheet, std::trunc(sheet.temp) / 10.0f) ||
        !store_temp(sheet, sheet.temp + 40.0f)) {
        return std::nullopt;
    }
    const float swing_value = sheet.temp;

    const std::optional<LetterBracket> bracket = letter_bracket(swing_value);
    if (!bracket) {
        return std::nullopt;
    }
    // Truncated, never rounded, to hundredths: the single 40.29999924 shows as D 0.29.
    if (!store_temp(sheet, std::trunc(100.0f * (sheet.temp - bracket->offset)) / 100.0f)) {
        return std::nullopt;
    }
    return std::string(bracket->letter) + format_signed(sheet.temp);
}

std::optional<double> moment_of_inertia(const ClubSheet& sheet, int row)
{
    const std::optional<double> club_length = sheet.read_lenient(Text1, row);
    const std::optional<double> head = sheet.read_lenient(Text2, row);
    const std::optional<double> shaft = sheet.read_lenient(Text3, row);
    if (!club_length || !head || !shaft) {
        return std::nullopt;
    }
    // The head at the club's length and a uniform shaft along it, about the grip end;
    // the length is squared first.
    const double length_squared = *club_length * *club_length;
    return finite(length_squared * (*head + *shaft / 3));
}

}  // namespace

void compute_swing_weights(ClubSheet& sheet)
{
    for (int row = 0; row < row_count; ++row) {
        sheet.set_text(Text5, row, swing_weight(sheet, row).value_or(std::string()));
    }
}

void compute_moi(ClubSheet& sheet)
{
    for (int row = 0; row < row_count; ++row) {
        write_result(sheet, Text6, row, moment_of_inertia(sheet, row));
    }
}

}  // namespace sheet
