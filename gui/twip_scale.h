// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The layout table (form_layout.h) in the toolkit's terms: its twips as pixels at the
// screen's logical DPI, its colours as QColor, its captions as QString (the table's and
// the engine's texts are UTF-8), its faces as QFont. The windows name the
// table's two forms as gui::main_form and gui::about_form.

#include "form_layout.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>

namespace gui {

using layout::TwipRect;
namespace main_form = layout::main_form;
namespace about_form = layout::about_form;

class TwipScale {
public:
    explicit TwipScale(double dots_per_inch) : dots_per_inch_(dots_per_inch) {}

    [[nodiscard]] int pixels(int twips) const;
    [[nodiscard]] QRect rect(TwipRect place) const;
    [[nodiscard]] QPoint point(int left, int top) const;
    [[nodiscard]] QSize size(int width, int height) const;

private:
    double dots_per_inch_;
};

[[nodiscard]] QColor qcolor(layout::Colour colour);
[[nodiscard]] QString qstring(std::string_view text);

// The face in regular weight, without italic, underline or strike-through; the
// application's own family where the face names none. A named family the system lacks
// is left to fontconfig, which puts a face of the same kind in its place where it knows
// one, or else searches every font at the first paint: `fallback` names the family to
// take at once instead.
[[nodiscard]] QFont qfont(layout::Typeface face, const QString& fallback = {});

}  // namespace gui
