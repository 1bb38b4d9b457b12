// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "club_sheet.h"

namespace sheet {

// Runs the operation bound to a cell or input whose text has just changed. Called by
// ClubSheet inside the write that changed the text, so the operation and every cascade
// it starts have ended before that write returns.
void run_bound_operation(ClubSheet& sheet, Column column, int row);
void run_bound_operation(ClubSheet& sheet, Input input);

}  // namespace sheet
