// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_faces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace windows {

namespace {

const QString general_stand_in = QStringLiteral("DejaVu Sans");

}  // namespace

void provide_stand_in_faces()
{
    // The build puts the font files beside the program (KORVANE_FONT_FILES in
    // windows/CMakeLists.txt), and the installer does too.
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList files = fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                              QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    }
    // Only where the system has no Comic Sans MS of its own does Comic Neue stand in.
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}

QFont general_face()
{
    QFont face = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The system may name a general face it does not have (Wine names Tahoma and brings
    // none): the toolkit would then pick a serif face.
    if (!QFontDatabase::hasFamily(face.family())) {
        face.setFamilies({general_stand_in});
    }
    return face;
}

}  // namespace windows
