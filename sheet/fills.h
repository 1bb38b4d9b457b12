// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The column fills and their ON/OFF switches. Club lengths fall by the length step from
// the 1 iron to the 9 iron and the wedges take the 9 iron's; head weights rise by the
// head weight step; shaft weights are length times the raw shaft's weight per inch,
// truncated to hundredths; every grip weight copies the grip weight input.
//
// Each fill rewrites its own column, whose change runs the same fill again nested
// inside the write; the cascade ends once the column agrees with its sources. A fill
// returns at once while its switch's caption reads "OFF".

#include "club_sheet.h"

#include <cstdint>

namespace sheet {

// grams_per_inch <- raw shaft weight / raw shaft length; 0 when that cannot be formed.
void update_grams_per_inch(ClubSheet& sheet);

// The row is the changed cell's, or 1; each fill recomputes its whole column whatever
// it is given. It stays, unread, as the row the design hands a column's change handler.
void fill_club_lengths(ClubSheet& sheet, std::int16_t row = 1);
void fill_head_weights(ClubSheet& sheet, std::int16_t row = 1);
void fill_shaft_weights(ClubSheet& sheet, std::int16_t row = 1);
void fill_grip_weights(ClubSheet& sheet);
void copy_first_grip(ClubSheet& sheet, std::int16_t row = 1);

// Command4 to Command7.
[[nodiscard]] bool is_fill_switch(Button button);

// For Command4 to Command7: "ON" turns to "OFF" and nothing else happens; any other
// caption turns to "ON" and the switch's fill runs at once. Other buttons are no switch
// and are left alone.
void toggle_fill_switch(ClubSheet& sheet, Button fill_switch);

}  // namespace sheet
