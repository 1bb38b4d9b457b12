// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_layout.h"

#include <cmath>
#include <cstddef>

namespace windows {

int TwipScale::pixels(int twips) const
{
    return static_cast<int>(std::lround(twips * dots_per_inch_ / 1440.0));
}

QRect TwipScale::rect(TwipRect place) const
{
    const int left = pixels(place.left);
    const int top = pixels(place.top);
    const int right = pixels(place.left + place.width);
    const int bottom = pixels(place.top + place.height);
    return {left, top, right - left, bottom - top};
}

QPoint TwipScale::point(int left, int top) const
{
    return {pixels(left), pixels(top)};
}

QSize TwipScale::size(int width, int height) const
{
    return {pixels(width), pixels(height)};
}

namespace main_form {

namespace {

int column_left(sheet::Column column)
{
    return 3840 + 720 * static_cast<int>(column);
}

int row_top(int row)
{
    return 480 + 360 * row;
}

// Tops of the input rows, in the order of sheet::Input (Text9 .. Text16).
constexpr int input_tops[sheet::input_count] = {720, 1320, 1920, 2520, 3120, 3720, 4320, 120};

// In the order of sheet::Button (Command1 .. Command7).
constexpr TwipRect button_places[sheet::button_count] = {
    {3960, 4920, 2535, 375},  // set start
    {6840, 4920, 2535, 375},  // CALCULATE
    {0, 3480, 2535, 255},     // trim direction
    {2040, 2880, 495, 255},   // length switch, below the club to club length change
    {2040, 1680, 495, 255},   // shaft-weight switch, below the raw shaft weight
    {2040, 4080, 495, 255},   // head-weight switch, below the head to head weight change
    {2040, 4680, 495, 255},   // grip switch, below the grip weight
};

}  // namespace

TwipRect cell(sheet::Column column, int row)
{
    return {column_left(column), row_top(row), 615, 375};
}

TwipRect column_header(sheet::Column column)
{
    return {column_left(column), 0, 615, 495};
}

TwipRect row_label(int row)
{
    // The last row's band is shorter; the others run on past the client area's edge.
    const int width = row == sheet::row_count - 1 ? 6855 : 6975;
    return {2640, row_top(row), width, 255};
}

TwipRect input_label(sheet::Input input)
{
    return {0, input_tops[sheet::index(input)], 2055, 375};
}

TwipRect input(sheet::Input input)
{
    return {2040, input_tops[sheet::index(input)], 495, 375};
}

TwipRect button(sheet::Button button)
{
    return button_places[sheet::index(button)];
}

}  // namespace main_form

}  // namespace windows
