// SPDX-License-Identifier: GPL-3.0-or-later
#include "trims.h"

#include "precision.h"
#include "step_result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {
namespace {

enum class TrimDirection { forward, off, reverse };

std::optional<TrimDirection> trim_direction(const ClubSheet& sheet)
{
    const std::string& tag = sheet.tag(trim_direction_selector);
    if (tag == "1") {
        return TrimDirection::forward;
    }
    if (tag == "3") {
        return TrimDirection::reverse;
    }
    if (tag == "2") {
        return TrimDirection::off;
    }
    return std::nullopt;
}

// Clubs are told apart by their row label: 1 to 9 for the irons, 0 for any other
// label (the wedges). The irons' labels are those of the first nine rows.
constexpr int not_an_iron = 0;
constexpr int iron_count = 9;

int iron_number(std::string_view label)
{
    for (int iron_row = 0; iron_row < iron_count; ++iron_row) {
        if (label == ClubSheet::row_label(iron_row)) {
            return iron_row + 1;
        }
    }
    return not_an_iron;
}

// The irons before the set start keep their trims.
bool is_before_set_start(const ClubSheet& sheet, int iron)
{
    const std::string& set_start = sheet.tag(set_start_selector);
    if (iron == 1) {
        return set_start != "1";
    }
    if (iron == 2) {
        return set_start == "3";
    }
    return false;
}

// How many club-to-club steps the tip trim adds; empty for the 1 iron going forward,
// whose tip trim is the raw tip trim alone.
std::optional<double> tip_trim_steps(TrimDirection direction, int iron)
{
    if (direction == TrimDirection::forward) {
        if (iron == 1) {
            return std::nullopt;
        }
        return iron == not_an_iron ? 9.0 : iron - 1.0;
    }
    return iron == not_an_iron ? 0.0 : 10.0 - iron;
}

std::optional<double> tip_trim(const ClubSheet& sheet, TrimDirection direction, int iron)
{
    const std::optional<double> flex_tip_trim = sheet.read_lenient(raw_tip_trim);
    if (!flex_tip_trim) {
        return std::nullopt;
    }
    const std::optional<double> steps = tip_trim_steps(direction, iron);
    if (!steps) {
        return flex_tip_trim;
    }
    const std::optional<double> step = sheet.read_lenient(tip_trim_step);
    if (!step) {
        return std::nullopt;
    }
    return finite(*flex_tip_trim + *step * *steps);
}

std::optional<double> butt_trim(const ClubSheet& sheet, TrimDirection direction, int iron, int row)
{
    // The tip trim is read back from its cell: its written text is what counts, and in
    // the off direction the cell holds whatever was last put there.
    const std::optional<double> raw_length = sheet.read_lenient(raw_shaft_length);
    const std::optional<double> tip_trim_back = sheet.read_lenient(tip_trims, row);
    if (!raw_length || !tip_trim_back) {
        return std::nullopt;
    }
    // The remaining shaft length is a single: its rounding shows in the butt trims
    // when raw length minus tip trim has no exact single value (41 - 1.3).
    const std::optional<float> remaining_shaft_length = to_single(*raw_length - *tip_trim_back);
    if (!remaining_shaft_length) {
        return std::nullopt;
    }
    const std::optional<double> club_length = sheet.read_lenient(club_lengths, row);
    // Going forward, the 1 and 2 iron insist on a length difference that is a number.
    const bool strict = direction == TrimDirection::forward && (iron == 1 || iron == 2);
    const std::optional<double> club_less_shaft =
        strict ? sheet.read_strict(length_difference) : sheet.read_lenient(length_difference);
    if (!club_length || !club_less_shaft) {
        return std::nullopt;
    }
    const double shaft_length = *club_length - *club_less_shaft;
    return finite(double{*remaining_shaft_length} - shaft_length);
}

struct SelectorStep {
    std::string_view tag_before;
    std::string_view caption_after;
    std::string_view tag_after;
};

void step_selector(ClubSheet& sheet, Button selector, const std::array<SelectorStep, 3>& cycle)
{
    for (const SelectorStep& step : cycle) {
        if (sheet.tag(selector) == step.tag_before) {
            sheet.set_caption(selector, step.caption_after);
            sheet.set_tag(selector, step.tag_after);
            return;
        }
    }
}

}  // namespace

void compute_trims(ClubSheet& sheet)
{
    const std::optional<TrimDirection> direction = trim_direction(sheet);
    if (!direction) {
        return;
    }
    for (int row = 0; row < row_count; ++row) {
        const int iron = iron_number(ClubSheet::row_label(row));
        if (is_before_set_start(sheet, iron)) {
            continue;
        }
        if (*direction != TrimDirection::off) {
            const std::optional<double> tip = tip_trim(sheet, *direction, iron);
            if (!tip) {
                // No butt trim can follow from a tip trim that could not be formed.
                sheet.set_text(tip_trims, row, "");
                sheet.set_text(butt_trims, row, "");
                continue;
            }
            sheet.set_number(tip_trims, row, *tip);
        }
        write_result(sheet, butt_trims, row, butt_trim(sheet, *direction, iron, row));
    }
}

void cycle_trim_direction(ClubSheet& sheet)
{
    step_selector(sheet, trim_direction_selector,
                  {{
                      {"1", "OFF", "2"},
                      {"2", "LOB WEDGE THRU  1 IRON TIP TRIM", "3"},
                      {"3", "1 IRON THRU LOB WEDGE TIP TRIM", "1"},
                  }});
}

void cycle_set_start(ClubSheet& sheet)
{
    step_selector(sheet, set_start_selector,
                  {{
                      {"3", "CALCULATE 1 IRON - LOB WEDGE", "1"},
                      {"1", "CALCULATE 2 IRON - LOB WEDGE", "2"},
                      {"2", "CALCULATE 3 IRON - LOB WEDGE", "3"},
                  }});
}

}  // namespace sheet
