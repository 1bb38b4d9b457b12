// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario.h"

#include "json_text.h"
#include "sheet.h"

#include <array>
#include <charconv>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

namespace scenario {
namespace {

using sheet::Button;
using sheet::ClubSheet;
using sheet::Column;
using sheet::Input;

// Why a line is malformed; caught for each line, so that every bad line is reported.
struct LineError {
    // Copied into Malformed by parse_scenario, which adds the line number; the functions that
    // throw it see one line's text and don't know its place in the file.
    std::string reason;
};

// A name's index is its enumerator's value: find_name casts the index to the enum, and box_name
// indexes with the enum. "Text3" at index 2 must therefore be the Column of value 2. The same
// holds for the two arrays below, so reordering any of them silently renames boxes or buttons.
constexpr std::array<std::string_view, sheet::column_count> column_names = {
    "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8",
};
constexpr std::array<std::string_view, sheet::input_count> input_names = {
    "Text9", "Text10", "Text11", "Text12", "Text13", "Text14", "Text15", "Text16",
};
constexpr std::array<std::string_view, sheet::button_count> button_names = {
    "Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7",
};

struct OperationName {
    std::string_view name;
    Operation operation;
};
// Each name is paired with its enumerator, so the order here is free, unlike in the arrays above.
// The length is written by hand and has to grow with a new entry.
constexpr std::array<OperationName, 13> operation_names = {{
    {"update_grams_per_inch", Operation::update_grams_per_inch},
    {"fill_club_lengths", Operation::fill_club_lengths},
    {"fill_head_weights", Operation::fill_head_weights},
    {"fill_shaft_weights", Operation::fill_shaft_weights},
    {"fill_grip_weights", Operation::fill_grip_weights},
    {"copy_first_grip", Operation::copy_first_grip},
    {"compute_trims", Operation::compute_trims},
    {"compute_swing_weights", Operation::compute_swing_weights},
    {"compute_moi", Operation::compute_moi},
    {"recalculate", Operation::recalculate},
    {"cycle_trim_direction", Operation::cycle_trim_direction},
    {"cycle_set_start", Operation::cycle_set_start},
    {"toggle_fill_switch", Operation::toggle_fill_switch},
}};

std::string quoted(std::string_view word)
{
    return "'" + std::string(word) + "'";
}

// Reads the fields of one line in order: exactly one blank between two fields, and
// nothing after the last.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}

    // Takes everything up to the next blank, or the whole rest when find returns npos. The blank
    // itself stays, for next() to check and remove. The result is a view into the line, so
    // whatever outlives the line must copy it.
    std::string_view word()
    {
        const std::size_t end = std::min(rest_.find(' '), rest_.size());
        const std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }

    std::string text()
    {
        // A text may hold blanks, so the JSON reader, not word(), decides where it ends.
        const JsonString literal = read_json_string(rest_);
        if (!literal.ok) {
            throw LineError{literal.error};
        }
        // Moves on by the literal's length in the line, which differs from the size of the decoded
        // value because of quotes and escapes.
        rest_.remove_prefix(literal.length);
        return literal.value;
    }

    // The blank before the next field, which must be there.
    void next(std::string_view what)
    {
        if (rest_.empty()) {
            throw LineError{"missing " + std::string(what)};
        }
        // word() stops at a blank or at the end, so this can fail just after text(), as in "a"x,
        // where something touches the closing quote.
        if (rest_.front() != ' ') {
            throw LineError{"expected one blank before " + std::string(what)};
        }
        rest_.remove_prefix(1);
        // Catches a second blank and a blank that ends the line: in "click  Command1", one blank
        // is removed and another is found in front. Once next() returns, the field after it has at
        // least one character.
        if (rest_.empty() || rest_.front() == ' ') {
            throw LineError{"expected " + std::string(what) + " after one blank"};
        }
    }

    // Lets parse_call tell an absent optional row from one that must be read.
    [[nodiscard]] bool at_end() const { return rest_.empty(); }

    void end() const
    {
        // A single trailing blank is already too much: "dump " is reported as unexpected ' '.
        if (!rest_.empty()) {
            throw LineError{"unexpected " + quoted(rest_) + " after the last field"};
        }
    }

private:
    // What is still unread; each reader cuts its part from the front, so the order of calls is the
    // order of the fields.
    std::string_view rest_;
};

// Linear search for an exact, case-sensitive match, giving its index as Enum. Enum can't be
// deduced from the arguments, so callers name it; parse_text_box uses int to get a plain row
// number.
template <typename Enum, std::size_t N>
std::optional<Enum> find_name(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

Button parse_button(std::string_view word)
{
    const std::optional<Button> button = find_name<Button>(button_names, word);
    if (!button) {
        throw LineError{"unknown button " + quoted(word) + "; expected Command1 to Command7"};
    }
    return *button;
}

Button parse_fill_switch(std::string_view word)
{
    // Unknown names fail in parse_button first, so "Command9" is told to be an unknown button and
    // "Command2" to be no fill switch.
    const Button button = parse_button(word);
    if (button != Button::Command4 && button != Button::Command5 && button != Button::Command6 &&
        button != Button::Command7) {
        throw LineError{quoted(word) + " is no fill switch; expected Command4 to Command7"};
    }
    return button;
}

// "Text1[0]" to "Text8[11]", or "Text9" to "Text16".
TextBox parse_text_box(std::string_view word)
{
    // The whole word must match, so "Text9[0]" is not taken for an input, and "Text1" without a
    // row falls through to the error below.
    if (const std::optional<Input> input = find_name<Input>(input_names, word)) {
        return *input;
    }
    const std::size_t bracket = word.find('[');
    if (bracket != std::string_view::npos && word.back() == ']') {
        const std::optional<Column> column =
            find_name<Column>(column_names, word.substr(0, bracket));
        // For "Text2[11]" the bracket is at 5 and the size is 9, so this takes 9 - 5 - 2 = 2
        // characters from 6: "11". The subtraction can't wrap, since a '[' and a final ']' make
        // the size at least bracket + 2.
        const std::string_view row_text = word.substr(bracket + 1, word.size() - bracket - 2);
        // Rows are compared as text, which gives each cell one spelling: "01", "+1" and "12" are
        // all refused. The index found is the row.
        static constexpr std::array<std::string_view, sheet::row_count> rows = {
            "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
        };
        const std::optional<int> row = find_name<int>(rows, row_text);
        if (column && row) {
            return Cell{*column, *row};
        }
    }
    throw LineError{"unknown text box " + quoted(word) +
                    "; expected Text1[0] to Text8[11] or Text9 to Text16"};
}

std::int16_t parse_row(std::string_view word)
{
    // A whole number written plainly: an optional minus sign and digits.
    const bool negative = !word.empty() && word.front() == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    const bool all_digits =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    std::int16_t row = 0;
    // from_chars reads the minus sign itself, so it gets the whole word, while the digit check
    // sees the word without it. "-" fails for want of digits, "12x" for the x, and "40000" because
    // it does not fit in 16 bits. Rows outside the sheet, such as -1, are accepted here, unlike in
    // parse_text_box.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), row);
    if (!all_digits || error != std::errc{} || end != word.data() + word.size()) {
        throw LineError{"row " + quoted(word) + " is not a whole number from -32768 to 32767"};
    }
    return row;
}

Operation parse_operation(std::string_view word)
{
    for (const OperationName& entry : operation_names) {
        if (entry.name == word) {
            return entry.operation;
        }
    }
    throw LineError{"unknown operation " + quoted(word)};
}

Action parse_call(Fields& fields)
{
    fields.next("an operation");
    Call call{parse_operation(fields.word())};
    // This operation needs a button instead of a row. For the others the row is optional: "call
    // recalculate" ends after the name, "call fill_club_lengths 3" goes on.
    if (call.operation == Operation::toggle_fill_switch) {
        fields.next("a fill switch");
        call.fill_switch = parse_fill_switch(fields.word());
    } else if (!fields.at_end()) {
        fields.next("a row");
        call.row = parse_row(fields.word());
    }
    return call;
}

Action parse_expect(Fields& fields)
{
    fields.next("what to expect");
    const std::string_view target = fields.word();
    if (target == "grams_per_inch") {
        fields.next("a value");
        // Kept as written, not converted to a number, because StepRunner compares it as text.
        return ExpectGramsPerInch{std::string(fields.word())};
    }
    // The prefix merely picks the form of the line. parse_button still checks the full name, so
    // "Command9" gets the message about buttons rather than the one about text boxes.
    if (target.starts_with("Command")) {
        ExpectButton expect{parse_button(target), {}, {}};
        fields.next("a caption");
        expect.caption = fields.text();
        fields.next("a tag");
        expect.tag = fields.text();
        return expect;
    }
    ExpectText expect{parse_text_box(target), {}};
    fields.next("a text");
    expect.text = fields.text();
    return expect;
}

Action parse_action(std::string_view line)
{
    Fields fields(line);
    const std::string_view command = fields.word();
    // Starts as an empty SetText, the first alternative; each branch below either replaces it or
    // throws.
    Action action;
    if (command == "set") {
        fields.next("a text box");
        SetText set{parse_text_box(fields.word()), {}};
        fields.next("a text");
        set.text = fields.text();
        action = std::move(set);
    } else if (command == "caption" || command == "tag") {
        fields.next("a button");
        const Button button = parse_button(fields.word());
        fields.next("a text");
        if (command == "caption") {
            action = SetCaption{button, fields.text()};
        } else {
            action = SetTag{button, fields.text()};
        }
    } else if (command == "click") {
        fields.next("a button");
        action = Click{parse_button(fields.word())};
    } else if (command == "call") {
        action = parse_call(fields);
    } else if (command == "expect") {
        action = parse_expect(fields);
    } else if (command == "dump") {
        action = Dump{};
    } else {
        throw LineError{"unknown command " + quoted(command) +
                        "; expected set, caption, tag, click, call, expect or dump"};
    }
    // Done once for all commands, so "dump now" is refused just like a set line with a field too
    // many.
    fields.end();
    return action;
}

bool is_blank(std::string_view line)
{
    // Also true for an empty line, which is what allows parse_scenario to call line.front() after
    // this test. A carriage return does not count as blank.
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string box_name(const TextBox& box)
{
    // The reverse of parse_text_box: the cell in column Text2, row 11, gives "Text2[11]", a name
    // that function reads back.
    if (const Cell* cell = std::get_if<Cell>(&box)) {
        return std::string(column_names[static_cast<std::size_t>(cell->column)]) + "[" +
               std::to_string(cell->row) + "]";
    }
    return std::string(input_names[static_cast<std::size_t>(std::get<Input>(box))]);
}

std::string_view button_name(Button button)
{
    return button_names[static_cast<std::size_t>(button)];
}

const std::string& text_of(const ClubSheet& sheet, const TextBox& box)
{
    if (const Cell* cell = std::get_if<Cell>(&box)) {
        return sheet.text(cell->column, cell->row);
    }
    return sheet.text(std::get<Input>(box));
}

void click(ClubSheet& sheet, Button button)
{
    // Clicks run the same sheet functions as call(). The four fill switches share one function,
    // which is told which of them was pressed.
    switch (button) {
    case Button::Command1: sheet::cycle_set_start(sheet); break;
    case Button::Command2: sheet::recalculate(sheet); break;
    case Button::Command3: sheet::cycle_trim_direction(sheet); break;
    case Button::Command4:
    case Button::Command5:
    case Button::Command6:
    case Button::Command7: sheet::toggle_fill_switch(sheet, button); break;
    }
}

void call(ClubSheet& sheet, const Call& call)
{
    // The row reaches just the functions that take one. There is no default case, so a compiler
    // that checks switches over enums can point out an operation left out.
    switch (call.operation) {
    case Operation::update_grams_per_inch: sheet::update_grams_per_inch(sheet); break;
    case Operation::fill_club_lengths: sheet::fill_club_lengths(sheet, call.row); break;
    case Operation::fill_head_weights: sheet::fill_head_weights(sheet, call.row); break;
    case Operation::fill_shaft_weights: sheet::fill_shaft_weights(sheet, call.row); break;
    case Operation::fill_grip_weights: sheet::fill_grip_weights(sheet); break;
    case Operation::copy_first_grip: sheet::copy_first_grip(sheet, call.row); break;
    case Operation::compute_trims: sheet::compute_trims(sheet); break;
    case Operation::compute_swing_weights: sheet::compute_swing_weights(sheet); break;
    case Operation::compute_moi: sheet::compute_moi(sheet); break;
    case Operation::recalculate: sheet::recalculate(sheet); break;
    case Operation::cycle_trim_direction: sheet::cycle_trim_direction(sheet); break;
    case Operation::cycle_set_start: sheet::cycle_set_start(sheet); break;
    case Operation::toggle_fill_switch: sheet::toggle_fill_switch(sheet, call.fill_switch); break;
    }
}

// Runs one step; false when it was an expectation that did not hold.
class StepRunner {
public:
    // Made anew for each step so that check() can name that step's line. std::visit picks the
    // overload for the action held, and a new alternative in Action won't compile until it has one
    // here.
    StepRunner(ClubSheet& sheet, std::size_t line, std::ostream& out, std::ostream& errors)
        : sheet_(sheet), line_(line), out_(out), errors_(errors)
    {
    }

    bool operator()(const SetText& set)
    {
        if (const Cell* cell = std::get_if<Cell>(&set.box)) {
            sheet_.set_text(cell->column, cell->row, set.text);
        } else {
            sheet_.set_text(std::get<Input>(set.box), set.text);
        }
        return true;
    }
    bool operator()(const SetCaption& set)
    {
        sheet_.set_caption(set.button, set.caption);
        return true;
    }
    bool operator()(const SetTag& set)
    {
        sheet_.set_tag(set.button, set.tag);
        return true;
    }
    bool operator()(const Click& step)
    {
        click(sheet_, step.button);
        return true;
    }
    bool operator()(const Call& step)
    {
        call(sheet_, step);
        return true;
    }
    bool operator()(const ExpectText& expect)
    {
        const std::string& found = text_of(sheet_, expect.box);
        // Both sides are written as JSON strings, so quotes and line feeds inside a text show as
        // escapes in the message.
        return check(box_name(expect.box), write_json_string(expect.text),
                     write_json_string(found));
    }
    bool operator()(const ExpectButton& expect)
    {
        // Caption and tag are joined into one string, such as "Go" "1", so a difference in either
        // one reports both. The quotes keep the two apart.
        const auto button_text = [](std::string_view caption, std::string_view tag) {
            return write_json_string(caption) + " " + write_json_string(tag);
        };
        return check(std::string(button_name(expect.button)),
                     button_text(expect.caption, expect.tag),
                     button_text(sheet_.caption(expect.button), sheet_.tag(expect.button)));
    }
    bool operator()(const ExpectGramsPerInch& expect)
    {
        // A comparison of text, not of numbers: for a value of one half, "0.5" holds and "0.50"
        // does not. One tenth as a single has to be expected as 0.100000001.
        return check("grams_per_inch", expect.value, grams_per_inch_text(sheet_));
    }
    bool operator()(const Dump&)
    {
        dump(sheet_, out_);
        return true;
    }

private:
    // Reports a difference and returns false instead of throwing, so that the steps after it still
    // run.
    bool check(const std::string& what, const std::string& expected, const std::string& found)
    {
        if (expected == found) {
            return true;
        }
        errors_ << "line " << line_ << ": expected " << what << " " << expected << ", found "
                << found << "\n";
        return false;
    }

    ClubSheet& sheet_;
    std::size_t line_;
    std::ostream& out_;
    std::ostream& errors_;
};

}  // namespace

Parsed parse_scenario(std::string_view text)
{
    Parsed parsed;
    std::size_t line_number = 0;
    while (!text.empty()) {
        // Counted before blank lines and comments are skipped, so the numbers match those of the
        // file.
        ++line_number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // The last line may lack a line feed; then end is already the size, and end + 1 would pass
        // it. For "dump\n#x" the first round removes 5 characters, and the second min(3, 2) = 2,
        // which ends the loop.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (is_blank(line) || line.front() == '#') {
            continue;
        }
        try {
            // When parse_action throws, nothing is added to steps, and the loop goes on with the
            // next line.
            parsed.steps.push_back({line_number, parse_action(line)});
        } catch (const LineError& error) {
            parsed.malformed.push_back({line_number, error.reason});
        }
    }
    return parsed;
}

bool run_steps(const std::vector<Step>& steps, ClubSheet& sheet, std::ostream& out,
               std::ostream& errors)
{
    bool all_held = true;
    for (const Step& step : steps) {
        // &= evaluates its right side even when all_held is already false; with && the steps after
        // a failure would be skipped.
        all_held &= std::visit(StepRunner(sheet, step.line, out, errors), step.action);
    }
    return all_held;
}

std::string grams_per_inch_text(const ClubSheet& sheet)
{
    // %.9g is enough digits to tell any two singles apart; to_chars writes it as C's
    // printf does in the C locale.
    char buffer[32];
    const auto [end, error] =
        std::to_chars(std::begin(buffer), std::end(buffer), double{sheet.grams_per_inch},
                      std::chars_format::general, 9);
    // to_chars writes no terminating zero, so the string is built from the range up to end. If the
    // conversion fails, the range is empty and so is the result.
    return std::string(buffer, error == std::errc{} ? end : buffer);
}

void dump(const ClubSheet& sheet, std::ostream& out)
{
    // The dump is put together in memory and reaches out as a single string.
    std::ostringstream lines;
    for (std::size_t column = 0; column < sheet::column_count; ++column) {
        for (int row = 0; row < sheet::row_count; ++row) {
            const Cell cell{static_cast<Column>(column), row};
            // Cells go column by column, Text1[0], Text1[1] and so on before Text2[0]. The lines
            // for boxes, buttons and grams_per_inch have the fields that expect takes, in the same
            // order.
            lines << box_name(cell) << " " << write_json_string(sheet.text(cell.column, cell.row))
                  << "\n";
        }
    }
    for (std::size_t input = 0; input < sheet::input_count; ++input) {
        const auto box = static_cast<Input>(input);
        lines << input_names[input] << " " << write_json_string(sheet.text(box)) << "\n";
    }
    for (std::size_t index = 0; index < sheet::button_count; ++index) {
        const auto button = static_cast<Button>(index);
        lines << button_names[index] << " " << write_json_string(sheet.caption(button)) << " "
              << write_json_string(sheet.tag(button)) << "\n";
    }
    lines << "grams_per_inch " << grams_per_inch_text(sheet) << "\nend\n";
    out << lines.str();
}

int replay(std::string_view text, std::ostream& out, std::ostream& errors)
{
    const Parsed parsed = parse_scenario(text);
    // Decided before a sheet exists: one malformed line is enough to keep the well-formed steps
    // from running.
    if (!parsed.malformed.empty()) {
        for (const Malformed& bad : parsed.malformed) {
            errors << "line " << bad.line << ": " << bad.reason << "\n";
        }
        return 2;
    }
    // Local to the call, so no state passes from one replay to the next.
    ClubSheet sheet;
    return run_steps(parsed.steps, sheet, out, errors) ? 0 : 1;
}

}  // namespace scenario
