// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_layout.h"

#include <cmath>

namespace layout {

int pixels(int twips, double dots_per_inch)
{
    return static_cast<int>(std::lround(twips * dots_per_inch / 1440.0));
}

PixelRect pixel_rect(TwipRect place, double dots_per_inch)
{
    const int left = pixels(place.left, dots_per_inch);
    const int top = pixels(place.top, dots_per_inch);
    const int right = pixels(place.left + place.width, dots_per_inch);
    const int bottom = pixels(place.top + place.height, dots_per_inch);
    return {left, top, right - left, bottom - top};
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

constexpr std::string_view button_descriptions[sheet::button_count] = {
    "set start: the club the trims start from",
    "recalculate the whole sheet",
    "trim direction",
    "club length fill switch",
    "shaft weight fill switch",
    "head weight fill switch",
    "grip weight fill switch",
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

std::string_view button_description(sheet::Button button)
{
    return button_descriptions[sheet::index(button)];
}

Colour button_background(sheet::Button button)
{
    return button == sheet::set_start_selector ? set_start_background : control_face;
}

Typeface button_face(sheet::Button button)
{
    switch (button) {
    case sheet::Button::Command1:
    case sheet::Button::Command2:
    case sheet::Button::Command3: return command_face;
    default: return window_face;
    }
}

}  // namespace main_form

}  // namespace layout
