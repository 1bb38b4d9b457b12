// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The faces the windows are drawn in, as the platform provides them. The layout names
// the system's own general face and Comic Sans MS; where the system lacks a face, one of
// its kind stands in.
//
// On Linux the desktop's font configuration does all of it: the general face is the
// system's sans-serif (DejaVu Sans, from Debian's fonts-dejavu-core) and it puts Comic
// Neue (fonts-comic-neue) in the place of Comic Sans MS (system_faces_fontconfig.cpp).
// On Windows the program brings the same two faces in the fonts folder beside it
// (system_faces_windows.cpp): Comic Sans MS comes with Windows, but a system without it
// would fall back on a serif face for the about window, as would one whose general face
// is not installed (Wine has no Windows fonts).

#include <QFont>

namespace gui {

// Makes the faces that stand in known to the toolkit. Call once the application object
// exists, before the first font is resolved.
void provide_stand_in_faces();

// The system's general face, or DejaVu Sans where the system's is not installed.
[[nodiscard]] QFont general_face();

}  // namespace gui
