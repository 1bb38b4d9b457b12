// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where every widget of the two windows stands, in which colours, and in which order
// the main window's controls take the focus.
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

#include <array>
#include <variant>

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

// The tab order, one stop after another, from the last back round to the first: the
// cells of one column from one row to another, an input or a button.
struct CellRun {
    sheet::Column column;
    int first_row;
    int last_row;
};
using TabStop = std::variant<CellRun, sheet::Input, sheet::Button>;

inline constexpr auto tab_order = std::to_array<TabStop>({
    CellRun{sheet::Column::Text1, 0, 11},
    // Across the top row, then down each column.
    CellRun{sheet::Column::Text2, 0, 0},
    CellRun{sheet::Column::Text3, 0, 0},
    CellRun{sheet::Column::Text4, 0, 0},
    CellRun{sheet::Column::Text5, 0, 0},
    CellRun{sheet::Column::Text6, 0, 0},
    CellRun{sheet::Column::Text7, 0, 0},
    CellRun{sheet::Column::Text8, 0, 0},
    CellRun{sheet::Column::Text2, 1, 11},
    CellRun{sheet::Column::Text3, 1, 11},
    CellRun{sheet::Column::Text4, 1, 11},
    // The swing weight of the 2 iron comes much later, after the command buttons.
    CellRun{sheet::Column::Text5, 2, 11},
    CellRun{sheet::Column::Text6, 1, 11},
    CellRun{sheet::Column::Text7, 1, 11},
    CellRun{sheet::Column::Text8, 1, 11},
    sheet::Input::Text9,
    sheet::Input::Text10,
    sheet::Input::Text11,
    sheet::Input::Text12,
    sheet::Input::Text13,
    sheet::Input::Text14,
    sheet::Input::Text15,
    sheet::Button::Command1,
    sheet::Button::Command2,
    sheet::Button::Command3,
    CellRun{sheet::Column::Text5, 1, 1},
    sheet::Input::Text16,
    sheet::Button::Command4,
    sheet::Button::Command5,
    sheet::Button::Command6,
    sheet::Button::Command7,
});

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
