// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tip and butt trims: how much to cut from each raw shaft's tip and butt. The tip trim
// is the raw shaft's tip trim for flex plus a whole number of club-to-club steps that
// depends on the club and the trim direction; the butt trim is what is then left to
// cut so the shaft is as long as the club less the club-to-shaft length difference.
//
// Two selectors steer it, each a button whose tag holds the setting and whose caption
// shows it: the trim direction (Command3: "1" forward, "2" off, "3" reverse) and the
// set start (Command1: the set begins at the "1", "2" or "3" iron; the irons before it
// keep their trims).

#include "club_sheet.h"

namespace sheet {

void compute_trims(ClubSheet& sheet);

// One step round each selector's cycle: forward -> off -> reverse -> forward, and set
// start 3 -> 1 -> 2 -> 3. A tag of any other text is left as it is. Neither recomputes
// a trim.
void cycle_trim_direction(ClubSheet& sheet);
void cycle_set_start(ClubSheet& sheet);

}  // namespace sheet
