// SPDX-License-Identifier: GPL-3.0-or-later
#include "recalculation.h"

#include "fills.h"
#include "swing_weight.h"
#include "trims.h"

namespace sheet {

void recalculate(ClubSheet& sheet)
{
    // The weight per inch first, so the shaft weights use the current raw shaft; the
    // lengths before the shaft weights and trims, which follow them; the swing weights
    // and MOI last, from the columns as every fill left them.
    update_grams_per_inch(sheet);
    fill_club_lengths(sheet, 1);
    fill_head_weights(sheet, 1);
    fill_shaft_weights(sheet, 1);
    fill_grip_weights(sheet);
    compute_trims(sheet);
    compute_swing_weights(sheet);
    compute_moi(sheet);
}

}  // namespace sheet
