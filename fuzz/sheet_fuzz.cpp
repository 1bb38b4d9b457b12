// SPDX-License-Identifier: GPL-3.0-or-later
// One fresh sheet driven by a sequence of steps decoded from the bytes: edits of any
// text into any cell (rows -1 to 12, the outer two holding nothing) or input, clicks of
// the seven buttons as the window runs them, direct calls of every operation, and
// captions and tags set from outside.
//
// After every step:
//   - no cell or input holds a text with "inf" or "nan" in it, in any case, unless that
//     very text was typed somewhere (the grip and wedge fills copy texts as they are);
//   - an observer that keeps its own copy of every text, caption included, from the
//     notifications alone holds what the sheet holds; each notification came after its
//     text was in place and carried a text that differs from the one before it;
//   - no bound operation was under way more than 13 times at once, counting a direct
//     call of it as one (each nested run is started by a row that changed, and no
//     column has more than 12);
//   - after a CALCULATE, a second one right after it changes nothing;
//   - grams_per_inch is finite.
// At the end of each input the sheet is recalculated twice, and the second time must
// change nothing there either. Crashes, leaks and undefined behaviour are the
// sanitizers' to find.
//
// The bytes, read from the front; a step cut short by the end of the input still runs
// with zeros in place of the missing bytes:
//   step      one byte, its value modulo 16:
//             0-5 edit a cell: a byte (column = b % 8, row = b / 8 % 14 - 1), a text
//             6-8 edit an input: a byte (Text9 + b % 8), a text
//             9-11 click: a byte (Command1 + b % 7)
//             12-13 call an operation: a byte (the operation, b % 13, in the order of
//                   sheet::Operation); one that takes a row then takes two bytes
//                   little-endian, any 16-bit value, and toggle_fill_switch a byte
//                   (Command1 + b % 7)
//             14 set a caption, 15 set a tag: a byte (Command1 + b % 7), a text
//   text      one byte n: below 0xC0, n % 48 raw bytes follow; 0xC0 to 0xDF, an
//             entry of `interesting_texts`; 0xE0 to 0xEF, format_plain of the double in
//             the next eight bytes; 0xF0 and up, format_plain of the single in the next
//             four.

#include "nesting_depth.h"
#include "sheet.h"
#include "sheet_mirror.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

namespace {

using sheet::Button;
using sheet::ClubSheet;
using sheet::Column;
using sheet::Input;
using sheet::Operation;
using sheet_fuzz::fail;
using sheet_fuzz::Mirror;

constexpr int max_steps = 256;
constexpr int max_nesting = 13;

// Texts a builder might type, and the edges of both precisions, that random bytes
// would seldom spell out.
constexpr std::array<std::string_view, 32> interesting_texts = {
    "",
    " ",
    "0",
    "-0",
    "1",
    "2",
    "3",
    ".5",
    "-.5",
    "41",
    "120",
    "38in",
    "1 2",
    "1e308",
    "-1e308",
    "1.7976931348623157e308",
    "1.79769313486232E+308",
    "3.4028235e38",
    "3.402823E+38",
    "1e39",
    "1e-45",
    "1e-320",
    "5e-324",
    "1e400",
    "9.9999999999999995",
    "1E+15",
    "0.0001",
    "123456789012345",
    "inf",
    "NaN",
    "ON",
    "OFF",
};

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    [[nodiscard]] bool at_end() const { return position_ == size_; }

    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

    std::string_view take(std::size_t count)
    {
        count = std::min(count, size_ - position_);
        const std::string_view taken(reinterpret_cast<const char*>(data_ + position_), count);
        position_ += count;
        return taken;
    }

    template <typename Number> Number number()
    {
        std::array<std::uint8_t, sizeof(Number)> bytes{};
        for (std::uint8_t& b : bytes) {
            b = byte();
        }
        Number value;
        std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }

    std::string text()
    {
        const std::uint8_t kind = byte();
        if (kind < 0xC0) {
            return std::string(take(kind % 48));
        }
        if (kind < 0xE0) {
            return std::string(interesting_texts[(kind - 0xC0) % interesting_texts.size()]);
        }
        if (kind < 0xF0) {
            return sheet::format_plain(number<double>());
        }
        return sheet::format_plain(number<float>());
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Case-insensitive, without a copy: it runs on every text after every step.
bool holds_number_word(std::string_view text)
{
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const char first = lower(text[i]);
        const char second = lower(text[i + 1]);
        const char third = lower(text[i + 2]);
        if ((first == 'i' && second == 'n' && third == 'f') ||
            (first == 'n' && second == 'a' && third == 'n')) {
            return true;
        }
    }
    return false;
}

// Which operations a step runs itself, outside any change notification: each counts as
// one more run under way on top of those the changes nest.
using DirectRuns = std::array<bool, sheet::operation_count>;

void mark(DirectRuns& runs, Operation operation)
{
    runs[sheet::index(operation)] = true;
}

DirectRuns recalculation_runs()
{
    DirectRuns runs{};
    for (const Operation operation :
         {Operation::update_grams_per_inch, Operation::fill_club_lengths,
          Operation::fill_head_weights, Operation::fill_shaft_weights, Operation::fill_grip_weights,
          Operation::compute_trims}) {
        mark(runs, operation);
    }
    return runs;
}

DirectRuns switch_runs(Button fill_switch)
{
    DirectRuns runs{};
    switch (fill_switch) {
    case Button::Command4: mark(runs, Operation::fill_club_lengths); break;
    case Button::Command5: mark(runs, Operation::fill_shaft_weights); break;
    case Button::Command6: mark(runs, Operation::fill_head_weights); break;
    case Button::Command7: mark(runs, Operation::fill_grip_weights); break;
    default: break;
    }
    return runs;
}

// recalculate and toggle_fill_switch run the operations above; every other operation
// runs itself.
DirectRuns call_runs(Operation operation, Button fill_switch)
{
    if (operation == Operation::recalculate) {
        return recalculation_runs();
    }
    if (operation == Operation::toggle_fill_switch) {
        return switch_runs(fill_switch);
    }
    DirectRuns runs{};
    mark(runs, operation);
    return runs;
}

class Session {
public:
    Session() : mirror_(sheet_) { sheet_.set_observer(&mirror_); }

    void run(Bytes& bytes)
    {
        for (int step = 0; step < max_steps && !bytes.at_end(); ++step) {
            const DirectRuns direct = run_step(bytes);
            check_after_step(direct);
        }
        // The final state must be one CALCULATE brings to rest, whatever led to it.
        recalculate_twice();
        check_after_step(recalculation_runs());
    }

private:
    DirectRuns run_step(Bytes& bytes)
    {
        switch (bytes.byte() % 16) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5: {
            const std::uint8_t where = bytes.byte();
            const auto column = static_cast<Column>(where % sheet::column_count);
            const int row = where / sheet::column_count % (sheet::row_count + 2) - 1;
            sheet_.set_text(column, row, typed(bytes.text()));
            return {};
        }
        case 6:
        case 7:
        case 8: {
            const auto input = static_cast<Input>(bytes.byte() % sheet::input_count);
            sheet_.set_text(input, typed(bytes.text()));
            return {};
        }
        case 9:
        case 10:
        case 11: return click(static_cast<Button>(bytes.byte() % sheet::button_count));
        case 12:
        case 13: return call(bytes);
        case 14: {
            const auto button = static_cast<Button>(bytes.byte() % sheet::button_count);
            sheet_.set_caption(button, bytes.text());
            return {};
        }
        default: {
            const auto button = static_cast<Button>(bytes.byte() % sheet::button_count);
            sheet_.set_tag(button, bytes.text());
            return {};
        }
        }
    }

    DirectRuns click(Button button)
    {
        sheet::press(sheet_, button);
        if (button == sheet::calculate_button) {
            check_second_recalculation();
        }
        return call_runs(sheet::pressed_operation(button), button);
    }

    DirectRuns call(Bytes& bytes)
    {
        const auto operation = static_cast<Operation>(bytes.byte() % sheet::operation_count);
        sheet::CallArguments arguments;
        switch (sheet::named_operation(operation).argument) {
        case sheet::Argument::none: break;
        case sheet::Argument::row: arguments.row = bytes.number<std::int16_t>(); break;
        case sheet::Argument::fill_switch:
            arguments.fill_switch = static_cast<Button>(bytes.byte() % sheet::button_count);
            break;
        }
        sheet::call(sheet_, operation, arguments);
        if (operation == Operation::recalculate) {
            check_second_recalculation();
        }
        return call_runs(operation, arguments.fill_switch);
    }

    std::string typed(std::string text)
    {
        if (holds_number_word(text)) {
            typed_number_words_.insert(text);
        }
        return text;
    }

    void recalculate_twice()
    {
        sheet::press(sheet_, sheet::calculate_button);
        check_second_recalculation();
    }

    void check_second_recalculation()
    {
        const std::size_t before = mirror_.notifications();
        sheet::press(sheet_, sheet::calculate_button);
        if (mirror_.notifications() != before) {
            mirror_.check_matches();
            fail("a second CALCULATE right after the first changed a text");
        }
    }

    void check_after_step(const DirectRuns& direct)
    {
        mirror_.check_matches();
        for (const Column column : sheet::all_columns) {
            for (int row = 0; row < sheet::row_count; ++row) {
                check_no_number_word(sheet_.text(column, row), sheet::cell_name(column, row));
            }
        }
        for (const Input input : sheet::all_inputs) {
            check_no_number_word(sheet_.text(input), std::string(sheet::control_name(input)));
        }
        for (int slot = 0; slot < sheet::operation_count; ++slot) {
            const auto operation = static_cast<Operation>(slot);
            const auto name = [operation] {
                return std::string(sheet::named_operation(operation).name);
            };
            if (counter_.depth(operation) != 0) {
                fail(name() + " still counted as running");
            }
            const int deepest =
                counter_.deepest(operation) + (direct[sheet::index(operation)] ? 1 : 0);
            if (deepest > max_nesting) {
                fail(name() + " was under way " + std::to_string(deepest) + " times at once");
            }
        }
        counter_.reset_deepest();
        if (!std::isfinite(sheet_.grams_per_inch())) {
            fail("grams_per_inch is not finite");
        }
    }

    void check_no_number_word(const std::string& text, const std::string& name) const
    {
        if (holds_number_word(text) && !typed_number_words_.contains(text)) {
            fail(name + " holds \"" + text + "\", which nobody typed");
        }
    }

    // Counts the bound operations under way; the sheet runs the program's bindings
    // through it.
    sheet::NestingCounter counter_;
    ClubSheet sheet_{counter_};
    Mirror mirror_;
    std::set<std::string> typed_number_words_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    Session session;
    session.run(bytes);
    return 0;
}
