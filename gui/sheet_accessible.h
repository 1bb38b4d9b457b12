// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sheet surface (sheet_surface.h) as a screen reader sees it: the children it would
// have if every caption were a label and every cell a box, in the order the layout
// builds them (the club names, then each column's caption and its twelve cells), then
// the surface's own widgets (the input labels, the inputs, the buttons) as the toolkit
// lists them.
//
// A caption is an accessible label of its own, with the caption as its name. A cell is
// its box: asking for it makes the box, so that the box's own accessible object (its
// role, name, text, caret and edits, and the events it raises) is the one a screen
// reader holds from the start.

namespace gui {

// Teaches the toolkit's accessibility the surface. Safe to call more than once.
void install_sheet_accessibility();

}  // namespace gui
