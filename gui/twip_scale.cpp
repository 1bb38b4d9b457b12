// SPDX-License-Identifier: GPL-3.0-or-later
#include "twip_scale.h"

#include "application_look.h"

#include <QApplication>

namespace gui {

// Converts the layout table's twips, colours, texts and faces to toolkit types, leaving the
// rounding to the layout functions.
int TwipScale::pixels(int twips) const
{
    return layout::pixels(twips, dots_per_inch_);
}

QRect TwipScale::rect(TwipRect place) const
{
    const layout::PixelRect scaled = layout::pixel_rect(place, dots_per_inch_);
    return {scaled.left, scaled.top, scaled.width, scaled.height};
}

QPoint TwipScale::point(int left, int top) const
{
    return {pixels(left), pixels(top)};
}

// Rounds each length by itself, so it can differ from rect() by a pixel: at 96 dpi, 16 twips give
// 1, but from left 7 rect() gives 2.
QSize TwipScale::size(int width, int height) const
{
    return {pixels(width), pixels(height)};
}

QColor qcolor(layout::Colour colour)
{
    return {colour.red, colour.green, colour.blue};
}

QString qstring(std::string_view text)
{
    // The size goes along because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont qfont(layout::Typeface face, const QString& fallback)
{
    if (face.family.empty()) {
        return regular_font({QApplication::font().family()}, face.points);
    }
    QStringList families{qstring(face.family)};
    // Second in the list, so tried only after the named family.
    if (!fallback.isEmpty()) {
        families << fallback;
    }
    return regular_font(families, face.points);
}

}  // namespace gui
