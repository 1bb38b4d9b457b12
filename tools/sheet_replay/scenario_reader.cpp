// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario.h"

#include "fills.h"
#include "json_text.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace scenario {
namespace {

using sheet::Button;
using sheet::Column;
using sheet::Input;
using text_formats::JsonString;
using text_formats::read_json_string;

// Why a line is malformed; caught for each line, so that every bad line is reported.
struct LineError {
    // Carries no line number: parse_scenario() adds it when it turns the error into a malformed
    // entry.
    std::string reason;
};

// Between single quotes, so that a blank at either end shows: 'dump '. The message is
// made printable where it is written (messages.h), which shows a stray control byte as
// an escape: 'dump\r'.
std::string quoted(std::string_view word)
{
    return "'" + std::string(word) + "'";
}

// Reads the fields of one line in order: exactly one blank between two fields, and
// nothing after the last.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}

    // Stops before the blank and leaves it for next() or end() to judge. A line that starts with a
    // blank gives an empty word, so " dump" is reported as the unknown command ''.
    std::string_view word()
    {
        const std::size_t end = std::min(rest_.find(' '), rest_.size());
        const std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }

    // Takes only the length the JSON reader reports; whatever follows the literal stays in rest_
    // for the next check.
    std::string text()
    {
        const JsonString literal = read_json_string(rest_);
        if (!literal.ok) {
            throw LineError{literal.error};
        }
        rest_.remove_prefix(literal.length);
        return literal.value;
    }

    // The blank before the next field, which must be there.
    void next(std::string_view what)
    {
        // After word() the rest is empty or starts with a blank, so the second check can fail only
        // after text(). For a button field, "click" is missing it, while "click " and a click with
        // two blanks both fail the last check.
        if (rest_.empty()) {
            throw LineError{"missing " + std::string(what)};
        }
        if (rest_.front() != ' ') {
            throw LineError{"expected one blank before " + std::string(what)};
        }
        rest_.remove_prefix(1);
        if (rest_.empty() || rest_.front() == ' ') {
            throw LineError{"expected " + std::string(what) + " after one blank"};
        }
    }

    [[nodiscard]] bool at_end() const { return rest_.empty(); }

    // Even one trailing blank counts as something left over: "dump " is refused with ' ' shown in
    // quotes.
    void end() const
    {
        if (!rest_.empty()) {
            throw LineError{"unexpected " + quoted(rest_) + " after the last field"};
        }
    }

private:
    std::string_view rest_;
};

std::string name_range(std::string_view first, std::string_view last)
{
    return std::string(first) + " to " + std::string(last);
}

Button parse_button(std::string_view word)
{
    const std::optional<Button> button = sheet::find_button(word);
    if (!button) {
        throw LineError{"unknown button " + quoted(word) + "; expected " +
                        name_range(sheet::control_name(Button::Command1),
                                   sheet::control_name(Button::Command7))};
    }
    return *button;
}

// A name that is no button at all fails in parse_button() first, so the message here is kept for
// real buttons of the wrong kind.
Button parse_fill_switch(std::string_view word)
{
    const Button button = parse_button(word);
    if (!sheet::is_fill_switch(button)) {
        throw LineError{quoted(word) + " is no fill switch; expected " +
                        name_range(sheet::control_name(Button::Command4),
                                   sheet::control_name(Button::Command7))};
    }
    return button;
}

TextBox parse_text_box(std::string_view word)
{
    if (const std::optional<Input> input = sheet::find_input(word)) {
        return *input;
    }
    if (const std::optional<sheet::CellAt> cell = sheet::find_cell(word)) {
        return Cell{cell->column, cell->row};
    }
    throw LineError{
        "unknown text box " + quoted(word) + "; expected " +
        name_range(sheet::cell_name(Column::Text1, 0),
                   sheet::cell_name(Column::Text8, sheet::row_count - 1)) +
        " or " + name_range(sheet::control_name(Input::Text9), sheet::control_name(Input::Text16))};
}

// The row is bound only by the 16-bit type, not by the sheet's row count, so a scenario can call
// an operation with a row the sheet does not have.
std::int16_t parse_row(std::string_view word)
{
    // A whole number written plainly: an optional minus sign and digits.
    const bool negative = !word.empty() && word.front() == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    const bool all_digits =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    std::int16_t row = 0;
    // The conversion catches what the digit check lets through: 40000 is all digits but does not
    // fit, so error is set. "-32768" just fits, and "007" reads as 7.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), row);
    if (!all_digits || error != std::errc{} || end != word.data() + word.size()) {
        throw LineError{"row " + quoted(word) + " is not a whole number from -32768 to 32767"};
    }
    return row;
}

sheet::Operation parse_operation(std::string_view word)
{
    const std::optional<sheet::Operation> operation = sheet::find_operation(word);
    if (!operation) {
        throw LineError{"unknown operation " + quoted(word)};
    }
    return *operation;
}

// The operation is read first because it decides what may follow: a required fill switch, or a row
// that can be left out. Without a row, the arguments keep their initial values.
Action parse_call(Fields& fields)
{
    fields.next("an operation");
    Call call{parse_operation(fields.word()), {}};
    // Any operation but the switch's may be given a row, which it ignores.
    if (sheet::named_operation(call.operation).argument == sheet::Argument::fill_switch) {
        fields.next("a fill switch");
        call.arguments.fill_switch = parse_fill_switch(fields.word());
    } else if (!fields.at_end()) {
        // A blank after the operation already means that a row was begun, so "call", an operation
        // and a trailing blank is an error, not a call without a row.
        fields.next("a row");
        call.arguments.row = parse_row(fields.word());
    }
    return call;
}

Action parse_expect(Fields& fields)
{
    fields.next("what to expect");
    const std::string_view target = fields.word();
    if (target == "grams_per_inch") {
        fields.next("a value");
        // Kept as written and later compared as text, so 1.5 and 1.50 are different expectations.
        return ExpectGramsPerInch{std::string(fields.word())};
    }
    // Asked before the text boxes are tried, so that a mistyped button name gets the message
    // listing buttons, not the one listing text boxes.
    if (sheet::looks_like_button_name(target)) {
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

// The first word picks the branch, and each branch takes exactly its own fields from the shared
// Fields object. Any failure leaves by a LineError, so an action is returned only for a line read
// to its end.
Action parse_action(std::string_view line)
{
    Fields fields(line);
    const std::string_view command = fields.word();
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
    // One check serves every command, including dump, which takes no fields.
    fields.end();
    return action;
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// True for an empty line as well, since nothing is found in it.
bool is_blank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// Goes on after a bad line, so one pass reports them all; the steps are fit to run only when
// malformed is empty. Skipped lines are counted too, which keeps the numbers equal to those in the
// file.
Parsed parse_scenario(std::string_view text)
{
    Parsed parsed;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // The bound matters for a last line without a line feed. With "dump\nx", the first turn
        // removes 5 characters and leaves "x"; the second finds no feed, so end is 1, and it
        // removes 1 rather than 2.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line_number == 1 && line.starts_with(byte_order_mark)) {
            parsed.malformed.push_back({line_number,
                                        "starts with a UTF-8 byte order mark (EF BB BF), which a "
                                        "scenario file must not have"});
            continue;
        }
        // Comes before the carriage return check, so a comment line may end in CRLF. The mark must
        // be the very first character; after a blank it is read as a command line and refused.
        if (!line.empty() && line.front() == '#') {
            continue;
        }
        if (line.ends_with('\r')) {
            parsed.malformed.push_back(
                {line_number, "ends in a carriage return (a CRLF line end?); lines end in "
                              "a line feed alone"});
            continue;
        }
        if (is_blank(line)) {
            continue;
        }
        try {
            // The action is parsed before anything is appended, so a line that throws leaves no
            // partial step behind.
            parsed.steps.push_back({line_number, parse_action(line)});
        } catch (const LineError& error) {
            parsed.malformed.push_back({line_number, error.reason});
        }
    }
    return parsed;
}

}  // namespace scenario
