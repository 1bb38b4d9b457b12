// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where every control of the two windows stands, in which colours and faces, under which
// captions, and in which order the main window's controls take the focus: the one table
// that every front-end draws from (the Qt windows in gui/, the web page in web/).
// It knows nothing of any toolkit; the engine's names and captions (club_sheet.h,
// bindings.h) are the rest of what a front-end shows.
//
// The layout is fixed and given in twips (1/1440 inch) from the top-left corner of a
// window's client area. pixel_rect() turns twips into pixels at a screen's logical DPI
// (15 twips per pixel at 96 dpi, which is also a CSS pixel); it rounds both edges of a
// box and takes the width from them, so boxes that share or overlap an edge in twips
// still do in pixels.

#include "club_sheet.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace layout {

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

struct PixelRect {
    int left;
    int top;
    int width;
    int height;
};

[[nodiscard]] int pixels(int twips, double dots_per_inch);
[[nodiscard]] PixelRect pixel_rect(TwipRect place, double dots_per_inch);

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A face by name at a size in points. An empty family is the system's own face, which
// the front-end knows; a named one may be missing, and the front-end then puts a face of
// the same kind in its place: the desktop's font configuration knows which stands in, a
// web page falls back on `stand_in` and then on the generic kind, as CSS names it.
struct Typeface {
    std::string_view family;
    double points;
    std::string_view stand_in;
    std::string_view kind;
};

// The main window.
namespace main_form {

inline constexpr std::string_view object_name = "Form1";
inline constexpr std::string_view title = "KORVANE";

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

// What a box takes typed or pasted, in UTF-16 units; a longer text the sheet writes
// into a box shows whole. gui/sheet_box.h says why.
inline constexpr int typed_length_limit = 4'096;

// The menu bar's two commands, left to right, by object name and caption.
struct MenuCommand {
    std::string_view object_name;
    std::string_view caption;
};
inline constexpr MenuCommand print_command{"PRINT", "PRINT"};
inline constexpr MenuCommand about_command{"about", "ABOUT"};
inline constexpr std::array<MenuCommand, 2> menu_commands = {print_command, about_command};

// What a button does, for a screen reader: its caption is its name, and "ON" alone does
// not say which fill it switches.
[[nodiscard]] std::string_view button_description(sheet::Button button);

// The window's face for every caption and box, and the smaller one of the three
// command buttons (set start, CALCULATE, trim direction). The layout was drawn for a
// small screen font: at the usual 9 pt the two-line input captions lose their last word.
inline constexpr Typeface window_face{"", 7.0, "", "sans-serif"};
inline constexpr Typeface command_face{"Small Fonts", 6.75, "", "sans-serif"};
[[nodiscard]] Typeface button_face(sheet::Button button);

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

inline constexpr Colour background{0, 128, 128};
// The cells, the column headers and the input captions.
inline constexpr Colour cell_background{224, 224, 224};
inline constexpr Colour input_background{0, 192, 192};
// The text of every caption, box and button.
inline constexpr Colour text_colour{0, 0, 0};
// The face of the buttons, the menu bar and the boxes' bevelled frames, as the desktop's
// plain style paints them; the Qt windows take the menu bar and the frames from that
// style, and paint the buttons from here.
inline constexpr Colour control_face{212, 208, 200};
inline constexpr Colour set_start_background{0, 0, 255};

// The row labels' band, and their text: the window's, on every row alike.
inline constexpr Colour row_label_background{0, 192, 192};
inline constexpr Colour row_label_text = text_colour;

// A button's face: blue for set start, the plain control face for every other.
[[nodiscard]] Colour button_background(sheet::Button button);

}  // namespace main_form

// The about window.
namespace about_form {

inline constexpr std::string_view object_name = "Form2";
inline constexpr std::string_view title = "Form2";

inline constexpr int client_width = 6690;
inline constexpr int client_height = 5715;
inline constexpr int screen_left = 120;
inline constexpr int screen_top = 465;
inline constexpr TwipRect done_button{2160, 4920, 2055, 615};
inline constexpr std::string_view done_caption = "DONE";
inline constexpr std::string_view done_object_name = "Command1";

inline constexpr Colour background{0, 128, 128};
inline constexpr Colour text_colour{0, 0, 0};
// Where the system has no Comic Sans MS, a casual face of its kind stands in.
inline constexpr Typeface face{"Comic Sans MS", 12.0, "Comic Neue", "cursive"};

// The program's name and version, its author, the credit to the tutorial its formulas
// follow, and the caution that they are indicative only: the lines ABOUT writes, in
// order, each as it stands (some end in a blank).
inline constexpr std::array<std::string_view, 11> credit_lines = {
    "KORVANE BETA 1",
    "WRITTEN BY ARNVEDT",
    "arnvedt@example.com",
    "This program is based on formulas from ",
    "http://www.example.org/clubmaking/resources.html",
    "Matched Irons at the Bench: A Clubmaking Course",
    "The most comprehensive tutorial on clubmaking on the Web",
    "http://www.example.net/clubmaking/introduction.html",
    "This is a guide to making clubs. The formulas used ",
    "are for indication only exact swing weights should ",
    "be measured",
};

}  // namespace about_form

}  // namespace layout
