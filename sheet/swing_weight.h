// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Swing weight and moment of inertia of each club, from the club length, head weight,
// shaft weight and (for the swing weight) grip weight of its row. Only a full
// recalculation runs them; no edit does.

#include "club_sheet.h"

namespace sheet {

// Writes each row's swing weight into Text5: a letter from A to F followed by
// format_signed of the number, "C 9.2", "A-28". A swing value of 70 or more, which no
// letter covers, or one that leaves its precision's range, writes the empty text.
void compute_swing_weights(ClubSheet& sheet);

// Writes each row's moment of inertia about the grip end into Text6, L^2 x (H + S / 3)
// in double precision.
void compute_moi(ClubSheet& sheet);

}  // namespace sheet
