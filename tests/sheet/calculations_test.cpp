// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet.h"

#include <gtest/gtest.h>

namespace {

using namespace sheet;

// A single weight just below a whole hundredth (the single nearest 117.27 is
// 117.2699966...): its product by 100 rounds to 11727 in single precision before it is
// truncated. Held in double, the product would truncate to 11726 and show 117.26.
TEST(ShaftWeight, IsTruncatedAfterEachSingleOperation)
{
    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    toggle_fill_switch(sheet, Button::Command4);
    sheet.set_text(Column::Text1, 0, "1");
    sheet.set_text(Input::Text9, "1");
    sheet.set_text(Input::Text10, "117.27");
    fill_shaft_weights(sheet, 1);
    EXPECT_EQ(sheet.text(Column::Text3, 0), "117.27");
}

// The length is squared first: L x (L x (H + S / 3)) would end in ...666.
TEST(MomentOfInertia, SquaresTheLengthFirst)
{
    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    for (const Button fill_switch :
         {Button::Command4, Button::Command5, Button::Command6, Button::Command7}) {
        toggle_fill_switch(sheet, fill_switch);
    }
    sheet.set_text(Column::Text1, 0, "38.8");
    sheet.set_text(Column::Text2, 0, "310");
    sheet.set_text(Column::Text3, 0, "120.8");
    compute_moi(sheet);
    EXPECT_EQ(sheet.text(Column::Text6, 0), "527305.450666667");
}

}  // namespace
