// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

namespace windows {

namespace {

// The layout was drawn for a small screen font: at the toolkit's usual 9 pt the
// two-line input captions lose their last word.
constexpr double default_point_size = 7.0;

}  // namespace

void apply_application_look()
{
    if (QStyle* flat = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(flat);
        QApplication::setPalette(flat->standardPalette());
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(default_point_size);
    QApplication::setFont(font);
}

QFont regular_font(const QStringList& families, double point_size)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(point_size);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace windows
