// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "club_sheet.h"

namespace sheet {

// CALCULATE: brings the whole sheet up to date in one fixed order, each step reading
// the texts the steps before it wrote. The fills run under their switches, the trims
// under the trim direction and set start, and the swing weights and moments of inertia
// of all twelve rows come last. A step that fails for a row leaves that row's result
// empty and the sequence goes on.
void recalculate(ClubSheet& sheet);

}  // namespace sheet
