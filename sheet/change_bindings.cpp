#include "change_bindings.h"

#include "fills.h"
#include "trims.h"

#include <cstdint>

namespace sheet {

void run_bound_operation(ClubSheet& sheet, Column column, int row)
{
    // The fills ignore the row they are given: each recomputes its whole column.
    const auto changed_row = static_cast<std::int16_t>(row);
    switch (column) {
    case Column::Text1: fill_club_lengths(sheet, changed_row); break;
    case Column::Text2: fill_head_weights(sheet, changed_row); break;
    case Column::Text3: fill_shaft_weights(sheet, changed_row); break;
    case Column::Text4: copy_first_grip(sheet, changed_row); break;
    // Swing weight, MOI and the trims are results: editing them starts nothing.
    case Column::Text5:
    case Column::Text6:
    case Column::Text7:
    case Column::Text8: break;
    }
}

void run_bound_operation(ClubSheet& sheet, Input input)
{
    switch (input) {
    case Input::Text9:
    case Input::Text10: update_grams_per_inch(sheet); break;
    case Input::Text13: compute_trims(sheet); break;
    case Input::Text15: fill_grip_weights(sheet); break;
    // The steps and the length difference take effect when an operation that reads
    // them next runs.
    case Input::Text11:
    case Input::Text12:
    case Input::Text14:
    case Input::Text16: break;
    }
}

}  // namespace sheet
