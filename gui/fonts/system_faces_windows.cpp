// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_faces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace gui {

namespace {

const QString general_stand_in = QStringLiteral("DejaVu Sans");

}  // namespace

void provide_stand_in_faces()
{
    // The build puts the font files beside the program (KORVANE_FONT_FILES in
    // gui/CMakeLists.txt), and the installer does too.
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
    // The system may name a general face it does not have: Wine names MS Shell Dlg, an
    // alias of Tahoma, and brings no Tahoma, and the toolkit then picks whatever face it
    // finds first, a serif one. A face that resolves to another is not installed.
    const QString resolved = QFontInfo(face).family();
    if (resolved.compare(face.family(), Qt::CaseInsensitive) != 0) {
        face.setFamilies({general_stand_in});
    }
    // Hinted as Debian's font configuration hints by default (slight: only vertically),
    // so that a caption is as wide as on Linux: glyphs whose widths are rounded to whole
    // pixels at the layout's small sizes lengthen the longest captions past their
    // buttons. Every font the windows make starts from this one.
    face.setHintingPreference(QFont::PreferVerticalHinting);
    return face;
}

}  // namespace gui
