// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The web page's engine: one club sheet with the program's bindings, and what the page
// needs to show it, exported to the page's script as plain C functions (the page is
// compiled to WebAssembly with the engine; korvane.js calls these).
//
// Every box and button caption the page shows is a slot: the cells column by column
// (column x 12 + row), then the eight inputs, then the seven buttons' captions. The page
// builds its controls from form_description(), which the build writes into the page
// (form_file.cpp), hands every edit of a box to korvane_edit() and every click to
// korvane_press(), and after each asks which slots changed and shows their new texts:
// the sheet's observer notes them, as it tells the desktop window, and the page shows
// each changed box's last text once.

#include "club_sheet.h"

#include <string>

namespace web {

inline constexpr int first_input_slot = sheet::column_count * sheet::row_count;
inline constexpr int first_button_slot = first_input_slot + sheet::input_count;
inline constexpr int slot_count = first_button_slot + sheet::button_count;

[[nodiscard]] constexpr int slot(sheet::Column column, int row)
{
    return static_cast<int>(sheet::index(column)) * sheet::row_count + row;
}
[[nodiscard]] constexpr int slot(sheet::Input input)
{
    return first_input_slot + static_cast<int>(sheet::index(input));
}
[[nodiscard]] constexpr int slot(sheet::Button button)
{
    return first_button_slot + static_cast<int>(sheet::index(button));
}

// The main window and the about window as the page builds them, as JSON: every control
// with its object name, slot, place in CSS pixels, colours, face, caption and accessible
// name, in the order the desktop stacks them (later ones lie on top), and the tab order.
[[nodiscard]] std::string form_description(const sheet::ClubSheet& sheet);

}  // namespace web
