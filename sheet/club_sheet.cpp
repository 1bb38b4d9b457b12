// SPDX-License-Identifier: GPL-3.0-or-later
#include "club_sheet.h"

#include <cstddef>

namespace sheet {
namespace {

// Keeps the sheet's texts in boxes and turns each write that changes one into a report to the
// observer, followed by whatever the bindings run. Cell writes, given as text or as a number, meet
// in announce_change; input writes take the same two steps on their own. Captions go to the
// observer alone and tags to nobody. Since an operation can write further cells, the setters are
// re-entered before the outer write returns, so the new text must be in its box first.
constexpr std::array<std::string_view, column_count> column_headers = {
    "club length",  "head weight", "shaft weight", "grip weight",
    "swing weight", "MOI",         "tip trim",     "butt trim",
};

constexpr std::array<std::string_view, input_count> input_labels = {
    "RAW SHAFT LENGTH IN INCHES",
    "RAW SHAFT WEIGHT IN GRAMS",
    "RAW SHAFT TIP TRIM FOR FLEX IN INCHES",
    "CLUB TO CLUB LENGTH CHANGE IN INCHES",
    "CLUB TO CLUB TIP TRIM IN INCHES",
    "HEAD TO HEAD WEIGHT CHANGE IN GRAMS",
    "GRIP WEIGHT IN GRAMS",
    "CLUB LENGTH- SHAFT LENGTH DIFFERENCE ",
};

// The texts the sheet opens with, column by column. They are not what the fills
// would write (the head weights step 236 to 242, the shaft weights are not length
// times weight per inch); the first CALCULATE replaces them.
using ColumnTexts = std::array<std::string_view, row_count>;
constexpr std::array<ColumnTexts, column_count> default_cells = {{
    {"40", "39.5", "39", "38.5", "38", "37.5", "37", "36.5", "36", "36", "36", "36"},
    {"229", "236", "242", "249", "256", "263", "270", "277", "284", "291", "298", "305"},
    {"120", "118.5", "117", "115.5", "114", "112.5", "111", "109.5", "108", "108", "108", "108"},
    {"50", "50", "50", "50", "50", "50", "50", "50", "50", "50", "50", "50"},
    {" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
    {" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
    {"1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5", "5.5", "5.5", "5.5"},
    {"0", "0", "0", "0", "0", "0", "0", "0", "0", "-.5", "-.5", "-.5"},
}};

// In the order of Input. The 41 and 120 are repeated in default_grams_per_inch below; changing
// them here alone leaves the stored weight per inch out of step until update_grams_per_inch runs.
constexpr std::array<std::string_view, input_count> default_inputs = {
    "41", "120", "1", ".5", ".5", "7", "50", "1.5",
};

struct DefaultButton {
    std::string_view caption;
    std::string_view tag;
};
constexpr std::array<DefaultButton, button_count> default_buttons = {{
    {"CALCULATE 3 IRON - LOB WEDGE", "3"},
    {"CALCULATE", ""},
    {"1 IRON THRU LOB WEDGE TIP TRIM", "1"},
    {"ON", ""},
    {"ON", ""},
    {"ON", ""},
    {"ON", ""},
}};

// The default raw shaft's weight per inch, 120 grams over 41 inches (Text10 over Text9
// above), divided in double and stored as a single, as update_grams_per_inch stores it.
// It is in place from the start, so a shaft weight fill before the first CALCULATE
// gives real weights rather than 0.
constexpr float default_grams_per_inch = static_cast<float>(120.0 / 41.0);

// Both ends are tested while the row is still signed: cast first, -1 would become a huge index.
constexpr bool is_row(int row)
{
    return row >= 0 && row < row_count;
}

// Has static lifetime, so box() can return a reference to it for a row outside the sheet.
const TextBox no_box;

}  // namespace

// Fills the boxes by assigning whole objects rather than through set_text, which keeps the
// bindings from running on a half-filled sheet. Only the address of the bindings is kept, so they
// must outlive the sheet's last write.
ClubSheet::ClubSheet(ChangeBindings& bindings)
    : grams_per_inch_(default_grams_per_inch), bindings_(&bindings)
{
    for (std::size_t column = 0; column < column_count; ++column) {
        for (std::size_t row = 0; row < row_count; ++row) {
            cells_[column][row] = TextBox(default_cells[column][row]);
        }
    }
    for (std::size_t input = 0; input < input_count; ++input) {
        inputs_[input] = TextBox(default_inputs[input]);
    }
    for (std::size_t button = 0; button < button_count; ++button) {
        buttons_[button] = {std::string(default_buttons[button].caption),
                            std::string(default_buttons[button].tag)};
    }
}

const TextBox& ClubSheet::box(Column column, int row) const
{
    return is_row(row) ? cells_[index(column)][static_cast<std::size_t>(row)] : no_box;
}

const std::string& ClubSheet::text(Column column, int row) const
{
    return box(column, row).text();
}

// The result of assign is what ends a cascade: copying the 9 iron's 36 over a wedge that already
// reads 36 changes nothing, so no nested pass starts.
void ClubSheet::set_text(Column column, int row, std::string_view text)
{
    if (is_row(row) && cells_[index(column)][static_cast<std::size_t>(row)].assign(text)) {
        announce_change(column, row);
    }
}

void ClubSheet::set_number(Column column, int row, double value)
{
    write_number(column, row, value);
}

// Kept apart from the double overload so that a single is written with 7 significant digits.
// Widened to double, 0.1f would come out as 0.100000001490116.
void ClubSheet::set_number(Column column, int row, float value)
{
    write_number(column, row, value);
}

template <typename Number> void ClubSheet::write_number(Column column, int row, Number value)
{
    if (is_row(row) && cells_[index(column)][static_cast<std::size_t>(row)].assign_number(value)) {
        announce_change(column, row);
    }
}

// The observer goes first: the operation may rewrite this very cell, and in the other order the
// nested changes would be reported ahead of the one that caused them, with this report carrying
// whatever text the cascade left.
void ClubSheet::announce_change(Column column, int row)
{
    if (observer_ != nullptr) {
        observer_->cell_changed(column, row, text(column, row));
    }
    bindings_->cell_changed(*this, column, row);
}

const std::string& ClubSheet::text(Input input) const
{
    return inputs_[index(input)].text();
}

void ClubSheet::set_text(Input input, std::string_view text)
{
    TextBox& box = inputs_[index(input)];
    if (!box.assign(text)) {
        return;
    }
    if (observer_ != nullptr) {
        observer_->input_changed(input, box.text());
    }
    bindings_->input_changed(*this, input);
}

std::optional<double> ClubSheet::read_lenient(Column column, int row) const
{
    return box(column, row).lenient();
}

std::optional<double> ClubSheet::read_strict(Column column, int row) const
{
    return box(column, row).strict();
}

std::optional<double> ClubSheet::read_lenient(Input input) const
{
    return inputs_[index(input)].lenient();
}

std::optional<double> ClubSheet::read_strict(Input input) const
{
    return inputs_[index(input)].strict();
}

const std::string& ClubSheet::caption(Button button) const
{
    return buttons_[index(button)].caption;
}

// Runs no binding, so toggle_fill_switch has to start the fill itself after turning a caption to
// ON.
void ClubSheet::set_caption(Button button, std::string_view caption)
{
    std::string& shown = buttons_[index(button)].caption;
    if (shown == caption) {
        return;
    }
    shown.assign(caption);
    if (observer_ != nullptr) {
        observer_->caption_changed(button, shown);
    }
}

const std::string& ClubSheet::tag(Button button) const
{
    return buttons_[index(button)].tag;
}

void ClubSheet::set_tag(Button button, std::string_view tag)
{
    buttons_[index(button)].tag.assign(tag);
}

std::string_view ClubSheet::column_header(Column column)
{
    return column_headers[index(column)];
}

std::string_view ClubSheet::input_label(Input input)
{
    return input_labels[index(input)];
}

}  // namespace sheet
