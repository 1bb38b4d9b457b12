// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QStringList>

namespace windows {

// The look every window of the program is drawn in: plain bevels filled flat with
// exactly the colours the layout gives (a style that paints gradients would turn the
// blue set-start button into a shade of blue), and a default font small enough for
// every two-line caption of the fixed layout to show whole.
// Call once the application object exists, before the first window is built.
void apply_application_look();

// A font of the first of these families the system has, at this size, in regular
// weight, without italic, underline or strike-through.
[[nodiscard]] QFont regular_font(const QStringList& families, double point_size);

}  // namespace windows
