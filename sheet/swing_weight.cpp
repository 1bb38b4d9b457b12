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

// The swing weight text of one row, following the steps in their order and precision:
// an algebraically equal rearrangement gives other digits. Every step stores its result
// into temp, rounded to single, and the next step starts from that single; each reads
// its cells afresh. A step whose result leaves the single range ends the row, with temp
// holding the last step that was stored.
std::optional<std::string> swing_weight(ClubSheet& sheet, int row)
{
    const std::optional<double> club_length = sheet.read_lenient(club_lengths, row);
    if (!club_length) {
        return std::nullopt;
    }
    const std::optional<float> length = to_single(*club_length);
    if (!length) {
        return std::nullopt;
    }
    sheet.set_temp(*length);

    // Steps 2 to 4 in double, each rounded to single as it is stored: in gram-inches,
    // the balance moment about a point 14 inches from the grip end, with the head at the
    // far end, the shaft's weight at its middle and the grip's 10 inches from that point.
    std::optional<double> head = sheet.read_lenient(head_weights, row);
    std::optional<double> shaft = sheet.read_lenient(shaft_weights, row);
    if (!head || !shaft) {
        return std::nullopt;
    }
    const std::optional<float> moment_about_grip_end =
        to_single(double{*length} * (*head + *shaft / 2));
    if (!moment_about_grip_end) {
        return std::nullopt;
    }
    sheet.set_temp(*moment_about_grip_end);

    head = sheet.read_lenient(head_weights, row);
    shaft = sheet.read_lenient(shaft_weights, row);
    if (!head || !shaft) {
        return std::nullopt;
    }
    const std::optional<float> head_and_shaft_moment =
        to_single(double{*moment_about_grip_end} - 14 * (*head + *shaft));
    if (!head_and_shaft_moment) {
        return std::nullopt;
    }
    sheet.set_temp(*head_and_shaft_moment);

    const std::optional<double> grip = sheet.read_lenient(grip_weights, row);
    if (!grip) {
        return std::nullopt;
    }
    const std::optional<float> balance_moment =
        to_single(double{*head_and_shaft_moment} - 10 * *grip);
    if (!balance_moment) {
        return std::nullopt;
    }
    sheet.set_temp(*balance_moment);

    // From here on single precision, each operation rounded before the next: 50
    // gram-inches to a point, less 124 points, truncated to tenths before the 40
    // points are added, so values move toward 40 from both sides.
    const std::optional<float> points_from_d = finite(*balance_moment / 50.0f - 124.0f);
    if (!points_from_d) {
        return std::nullopt;
    }
    sheet.set_temp(*points_from_d);
    const std::optional<float> tenths_from_d = finite(*points_from_d * 10.0f);
    if (!tenths_from_d) {
        return std::nullopt;
    }
    sheet.set_temp(*tenths_from_d);
    const float truncated_points_from_d = std::trunc(*tenths_from_d) / 10.0f;
    sheet.set_temp(truncated_points_from_d);
    const std::optional<float> swing_value = finite(truncated_points_from_d + 40.0f);
    if (!swing_value) {
        return std::nullopt;
    }
    sheet.set_temp(*swing_value);

    const std::optional<LetterBracket> bracket = letter_bracket(*swing_value);
    if (!bracket) {
        return std::nullopt;
    }
    // Truncated, never rounded, to hundredths: the single 40.29999924 shows as D 0.29.
    const std::optional<float> number =
        finite(std::trunc(100.0f * (*swing_value - bracket->offset)) / 100.0f);
    if (!number) {
        return std::nullopt;
    }
    sheet.set_temp(*number);
    return std::string(bracket->letter) + format_signed(*number);
}

std::optional<double> moment_of_inertia(const ClubSheet& sheet, int row)
{
    const std::optional<double> club_length = sheet.read_lenient(club_lengths, row);
    const std::optional<double> head = sheet.read_lenient(head_weights, row);
    const std::optional<double> shaft = sheet.read_lenient(shaft_weights, row);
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
        sheet.set_text(swing_weights, row, swing_weight(sheet, row).value_or(std::string()));
    }
}

void compute_moi(ClubSheet& sheet)
{
    for (int row = 0; row < row_count; ++row) {
        write_result(sheet, moments_of_inertia, row, moment_of_inertia(sheet, row));
    }
}

}  // namespace sheet
