// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the sheet fuzz target checks the notifications with: an observer that keeps its
// own copy of every text and caption, and a failure that stops the run where the
// fuzzer sees it.

#include "bindings.h"
#include "club_sheet.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sheet_fuzz {

using sheet::Button;
using sheet::ClubSheet;
using sheet::Column;
using sheet::Input;

// Callers rely on this never returning: cell_changed goes on to index its arrays right after the
// check that ends here. The newline and the unbuffered stderr get the message out before abort,
// which need not flush open streams.
[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "sheet: %s\n", what.c_str());
    std::abort();
}

inline std::string input_name_of(Input input)
{
    return std::string(sheet::control_name(input));
}

inline std::string button_name_of(Button button)
{
    return std::string(sheet::control_name(button));
}

// Keeps its own copy of every text and caption, from the notifications alone.
class Mirror : public sheet::SheetObserver {
public:
    // Takes the sheet's present state as the baseline without counting it as notifications. The
    // sheet is held by reference and must outlive the mirror. A change made after this copy but
    // not notified to the mirror makes check_matches fail.
    explicit Mirror(const ClubSheet& sheet) : sheet_(sheet)
    {
        for (const Column column : sheet::all_columns) {
            for (int row = 0; row < sheet::row_count; ++row) {
                cell(column, row) = sheet.text(column, row);
            }
        }
        for (const Input input : sheet::all_inputs) {
            inputs_[sheet::index(input)] = sheet.text(input);
        }
        for (const Button button : sheet::all_buttons) {
            captions_[sheet::index(button)] = sheet.caption(button);
        }
    }

    void cell_changed(Column column, int row, std::string_view text) override
    {
        // Must come before cell(), which indexes without a bounds check; a row equal to row_count
        // is already one too far.
        if (row < 0 || row >= sheet::row_count) {
            fail("notified of " + sheet::cell_name(column, row) + ", which is no cell");
        }
        take(cell(column, row), text, sheet_.text(column, row), sheet::cell_name(column, row));
    }

    void input_changed(Input input, std::string_view text) override
    {
        take(inputs_[sheet::index(input)], text, sheet_.text(input), input_name_of(input));
    }

    void caption_changed(Button button, std::string_view caption) override
    {
        take(captions_[sheet::index(button)], caption, sheet_.caption(button),
             button_name_of(button));
    }

    // Counts the calls that reach take().
    [[nodiscard]] std::size_t notifications() const { return notifications_; }

    // The copy agrees with the sheet everywhere.
    void check_matches() const
    {
        // Catches the changes that take() can't see, those that sent no notification at all. Call
        // it between changes: a text already in place whose notification is still to come would be
        // reported as missed.
        for (const Column column : sheet::all_columns) {
            for (int row = 0; row < sheet::row_count; ++row) {
                if (cells_[sheet::index(column)][static_cast<std::size_t>(row)] !=
                    sheet_.text(column, row)) {
                    fail(sheet::cell_name(column, row) + " changed without a notification");
                }
            }
        }
        for (const Input input : sheet::all_inputs) {
            if (inputs_[sheet::index(input)] != sheet_.text(input)) {
                fail(input_name_of(input) + " changed without a notification");
            }
        }
        for (const Button button : sheet::all_buttons) {
            if (captions_[sheet::index(button)] != sheet_.caption(button)) {
                fail(button_name_of(button) + " caption changed without a notification");
            }
        }
    }

private:
    std::string& cell(Column column, int row)
    {
        return cells_[sheet::index(column)][static_cast<std::size_t>(row)];
    }

    // Compares three texts: the mirror's old copy, the one notified and the one the sheet now
    // holds. With "1" copied, a change to "2" passes if the sheet already returns "2", and the
    // copy becomes "2"; a second notification of "2" then fails.
    void take(std::string& copy, std::string_view notified, const std::string& in_place,
              const std::string& name)
    {
        ++notifications_;
        // Has to run before the copy is updated, or every notification would look like a repeat.
        if (notified == copy) {
            fail("notified of " + name + " with the text it already held: \"" + copy + "\"");
        }
        if (notified != in_place) {
            fail("notified of " + name + " before its text was in place");
        }
        // Copies the characters, since the view is only borrowed from the caller.
        copy.assign(notified);
    }

    const ClubSheet& sheet_;
    // Indexed by column first, then row.
    std::array<std::array<std::string, sheet::row_count>, sheet::column_count> cells_;
    std::array<std::string, sheet::input_count> inputs_;
    std::array<std::string, sheet::button_count> captions_;
    std::size_t notifications_ = 0;
};

}  // namespace sheet_fuzz
