// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The club sheet engine.
//
// A ClubSheet is the whole state of the program: twelve rows of clubs (1 iron to lob
// wedge) with eight text columns each, eight input texts, seven buttons whose captions
// and tags hold the set start, the trim direction and the four fill switches, and two
// single-precision variables. Every value lives as text. Writing a text that differs
// from the cell's current text runs what the sheet's ChangeBindings bind to that cell,
// synchronously, inside the write, so a fill that rewrites its own column re-enters
// itself until a write leaves a text as it was.
//
// The sheet itself knows no operation. The operations (fills.h, trims.h,
// swing_weight.h, recalculation.h) work on it, and bindings.h ties them to the
// controls: the operations in one table, what each edit runs (ProgramBindings, built
// beside every sheet of the program), what each click runs (press), and the controls'
// names.
//
// The start-up makes one ClubSheet with its ProgramBindings and hands it to the window
// layer, which holds it for the program's life, hands every user edit to set_text(),
// presses the buttons on clicks, and learns of every text and caption that changed
// through one SheetObserver. Nothing here knows of windows; the engine uses the standard library
// only.

#include "text_box.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace sheet {

// The eight columns of the sheet, one cell per row.
enum class Column : std::uint8_t {
    Text1,  // club length, inches
    Text2,  // head weight, grams
    Text3,  // shaft weight, grams
    Text4,  // grip weight, grams
    Text5,  // swing weight, a letter and a number
    Text6,  // moment of inertia, grams times square inches
    Text7,  // tip trim, inches
    Text8,  // butt trim, inches
};

// The eight single inputs beside the sheet.
enum class Input : std::uint8_t {
    Text9,   // raw shaft length, inches
    Text10,  // raw shaft weight, grams
    Text11,  // raw shaft tip trim for flex, inches
    Text12,  // club to club length change, inches
    Text13,  // club to club tip trim, inches
    Text14,  // head to head weight change, grams
    Text15,  // grip weight, grams
    Text16,  // club length minus shaft length, inches
};

// The seven buttons; their captions and tags carry the selectors and switches.
enum class Button : std::uint8_t {
    Command1,  // set start selector
    Command2,  // CALCULATE
    Command3,  // trim direction selector
    Command4,  // fill switch of the club lengths
    Command5,  // fill switch of the shaft weights
    Command6,  // fill switch of the head weights
    Command7,  // fill switch of the grip weights
};

// The same boxes named after what they hold, as the operations read and write them. The
// control names above are what scenario files, object names and screen readers use.
inline constexpr Column club_lengths = Column::Text1;
inline constexpr Column head_weights = Column::Text2;
inline constexpr Column shaft_weights = Column::Text3;
inline constexpr Column grip_weights = Column::Text4;
inline constexpr Column swing_weights = Column::Text5;
inline constexpr Column moments_of_inertia = Column::Text6;
inline constexpr Column tip_trims = Column::Text7;
inline constexpr Column butt_trims = Column::Text8;

inline constexpr Input raw_shaft_length = Input::Text9;
inline constexpr Input raw_shaft_weight = Input::Text10;
inline constexpr Input raw_tip_trim = Input::Text11;
inline constexpr Input length_step = Input::Text12;
inline constexpr Input tip_trim_step = Input::Text13;
inline constexpr Input head_weight_step = Input::Text14;
inline constexpr Input grip_weight_input = Input::Text15;
inline constexpr Input length_difference = Input::Text16;

inline constexpr Button set_start_selector = Button::Command1;
inline constexpr Button calculate_button = Button::Command2;
inline constexpr Button trim_direction_selector = Button::Command3;
inline constexpr Button length_switch = Button::Command4;
inline constexpr Button shaft_weight_switch = Button::Command5;
inline constexpr Button head_weight_switch = Button::Command6;
inline constexpr Button grip_switch = Button::Command7;

inline constexpr int row_count = 12;
inline constexpr int column_count = 8;
inline constexpr int input_count = 8;
inline constexpr int button_count = 7;

// Every column, input and button in the order of its enumeration, for whatever walks
// them all: the window building its boxes, the tests, the dump.
inline constexpr std::array<Column, column_count> all_columns = {
    Column::Text1, Column::Text2, Column::Text3, Column::Text4,
    Column::Text5, Column::Text6, Column::Text7, Column::Text8,
};
inline constexpr std::array<Input, input_count> all_inputs = {
    Input::Text9,  Input::Text10, Input::Text11, Input::Text12,
    Input::Text13, Input::Text14, Input::Text15, Input::Text16,
};
inline constexpr std::array<Button, button_count> all_buttons = {
    Button::Command1, Button::Command2, Button::Command3, Button::Command4,
    Button::Command5, Button::Command6, Button::Command7,
};

// Where a column, input, button or operation sits in an array that holds one element
// for each, in the order of its enumeration.
template <typename Enumeration>
requires std::is_enum_v<Enumeration>
[[nodiscard]] constexpr std::size_t index(Enumeration enumerator)
{
    return static_cast<std::size_t>(enumerator);
}

// The rows' labels, which are also how an operation tells the clubs apart.
inline constexpr std::array<std::string_view, row_count> row_labels = {
    "1 IRON", "2 IRON", "3 IRON", "4 IRON", "5 IRON",     "6 IRON",
    "7 IRON", "8 IRON", "9 IRON", "WEDGE",  "SAND WEDGE", "LOB WEDGE",
};

// Told of every text and caption that really changed, right after the new text is in
// place and before the operation bound to the cell runs. Writes that leave a text as it
// was, and tags, are never reported.
class SheetObserver {
public:
    virtual ~SheetObserver() = default;
    virtual void cell_changed(Column column, int row, std::string_view text) = 0;
    virtual void input_changed(Input input, std::string_view text) = 0;
    virtual void caption_changed(Button button, std::string_view caption) = 0;
};

class ClubSheet;

// What a changed text runs. The sheet calls it inside the write that changed the text,
// right after telling its observer, so the operation and every cascade it starts have
// ended before that write returns. bindings.h holds the program's.
class ChangeBindings {
public:
    virtual void cell_changed(ClubSheet& sheet, Column column, int row) = 0;
    virtual void input_changed(ClubSheet& sheet, Input input) = 0;

protected:
    ~ChangeBindings() = default;
};

class ClubSheet {
public:
    // Every text, caption and tag at its default, and the default raw shaft's weight
    // per inch. Raises no notification and runs nothing. Every changed text then runs
    // what `bindings` bind to it; the sheet does not own them.
    explicit ClubSheet(ChangeBindings& bindings);

    // Rows outside 0..11 hold nothing: reading one gives the empty text, writing one
    // does nothing. The text written may be a view of another box's text.
    [[nodiscard]] const std::string& text(Column column, int row) const;
    void set_text(Column column, int row, std::string_view text);

    // set_text(column, row, format_plain(value)).
    void set_number(Column column, int row, double value);
    void set_number(Column column, int row, float value);

    [[nodiscard]] const std::string& text(Input input) const;
    void set_text(Input input, std::string_view text);

    // The number rules applied to a box's current text (number_rules.h). Each reading
    // is made once per text, since a cascade reads the same cells many times.
    [[nodiscard]] std::optional<double> read_lenient(Column column, int row) const;
    [[nodiscard]] std::optional<double> read_strict(Column column, int row) const;
    [[nodiscard]] std::optional<double> read_lenient(Input input) const;
    [[nodiscard]] std::optional<double> read_strict(Input input) const;

    [[nodiscard]] const std::string& caption(Button button) const;
    void set_caption(Button button, std::string_view caption);
    [[nodiscard]] const std::string& tag(Button button) const;
    void set_tag(Button button, std::string_view tag);

    // The fixed captions of the labels: the row's club name (which is also how an
    // operation tells the clubs apart), the column headers and the input labels.
    [[nodiscard]] static constexpr std::string_view row_label(int row)
    {
        return row >= 0 && row < row_count ? row_labels[static_cast<std::size_t>(row)]
                                           : std::string_view{};
    }
    [[nodiscard]] static std::string_view column_header(Column column);
    [[nodiscard]] static std::string_view input_label(Input input);

    // At most one observer; nullptr removes it. The sheet does not own it.
    void set_observer(SheetObserver* observer) { observer_ = observer; }

    // The two numeric variables of the sheet, both single precision: the raw shaft's
    // weight per inch, and the scratch value the shaft weight fill and the swing weight
    // store their steps in. Only the operations write them.
    [[nodiscard]] float grams_per_inch() const { return grams_per_inch_; }
    void set_grams_per_inch(float value) { grams_per_inch_ = value; }
    [[nodiscard]] float temp() const { return temp_; }
    void set_temp(float value) { temp_ = value; }

private:
    struct ButtonState {
        std::string caption;
        std::string tag;
    };

    [[nodiscard]] const TextBox& box(Column column, int row) const;
    template <typename Number> void write_number(Column column, int row, Number value);
    // Shows a changed cell and runs what the bindings bind to it.
    void announce_change(Column column, int row);

    float grams_per_inch_;
    // Nothing in the program reads it; it stays as the design's scratch variable steps store into.
    float temp_ = 0.0f;
    std::array<std::array<TextBox, row_count>, column_count> cells_;
    std::array<TextBox, input_count> inputs_;
    std::array<ButtonState, button_count> buttons_;
    SheetObserver* observer_ = nullptr;
    ChangeBindings* bindings_;
};

}  // namespace sheet
