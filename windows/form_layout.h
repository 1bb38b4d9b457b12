// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where every widget of the two windows stands, and in which colours.
//
// The layout is fixed and given in twips (1/1440 inch) from the top-left corner of a
// window's client area. TwipScale turns twips into pixels at the screen's logical DPI
// (15 twips per pixel at 96 dpi); it rounds both edges of a box and takes the width
// from them, so boxes that share or overlap an edge in twips still do in pixels.

#include "club_sheet.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace windows {

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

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

namespace main_form {

// The client area (below the menu bar) and where its top-left corner stands on screen.
inline constexpr int client_width = 9465;
inline constexpr int client_height = 5490;
inline constexpr int screen_left = 90;
inline constexpr int screen_top = 705;

[[nodiscard]] TwipRect cell(sheet::Column column, int row);
[[nodiscard]] TwipRect column_header(sheet::Column column);
[[nodiscard]] TwipRect row_label(int row);
[[nodiscard]] TwipRect input_label(sheet::Input input);
[[nodiscard]] TwipRect input(sheet::Input input);
[[nodiscard]] TwipRect button(sheet::Button button);

inline const QColor background{0, 128, 128};
inline const QColor cell_background{224, 224, 224};
inline const QColor input_background{0, 192, 192};
inline const QColor row_label_background{0, 192, 192};
inline const QColor set_start_background{0, 0, 255};
inline const QColor black{0, 0, 0};

}  // namespace main_form

namespace about_form {

inline constexpr int client_width = 6690;
inline constexpr int client_height = 5715;
inline constexpr int screen_left = 120;
inline constexpr int screen_top = 465;
inline constexpr TwipRect done_button{2160, 4920, 2055, 615};

inline const QColor background{0, 128, 128};
inline const QColor text_colour{0, 0, 0};

}  // namespace about_form

}  // namespace windows
