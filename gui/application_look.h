// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QIcon>
#include <QStringList>

namespace gui {

// The look every window of the program is drawn in: plain bevels filled flat with
// exactly the colours the layout gives (a style that paints gradients would turn the
// blue set-start button into a shade of blue), and the layout's window face as the
// default font (form_layout.h says why it is small). Every window carries the
// program's icon, and the desktop learns which menu entry the windows belong to.
// Call once the application object exists, before the first window is built.
void apply_application_look();

// The program's icon: the desktop's icon theme's, where the package has installed it
// there, so that the windows look as the menu entry does; else the one built into the
// program from the same picture.
[[nodiscard]] QIcon application_icon();

// A font of the first of these families the system has, at this size, in regular
// weight, without italic, underline or strike-through.
[[nodiscard]] QFont regular_font(const QStringList& families, double point_size);

}  // namespace gui
