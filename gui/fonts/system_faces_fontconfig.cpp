// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_faces.h"

#include <QFontDatabase>

namespace gui {

// fontconfig knows every face of the system and which stands in for which.
void provide_stand_in_faces() {}

QFont general_face()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

}  // namespace gui
