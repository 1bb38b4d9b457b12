// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "club_sheet.h"

#include <optional>

namespace sheet {

// Writes a step's result into its cell, or the empty text when the step failed, so the
// cell never shows a stale number as if it were current.
template <typename Number>
void write_result(ClubSheet& sheet, Column column, int row, const std::optional<Number>& value)
{
    if (value) {
        sheet.set_number(column, row, *value);
    } else {
        sheet.set_text(column, row, "");
    }
}

}  // namespace sheet
