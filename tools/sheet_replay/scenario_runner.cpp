// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario.h"

#include "json_text.h"
#include "messages.h"

#include <ostream>
#include <string>
#include <variant>

namespace scenario {
namespace {

using sheet::ClubSheet;
using sheet::Input;
using text_formats::write_json_string;

// Replays a parsed scenario against one club sheet and reports every expectation that fails. The
// text is parsed whole first, and a single malformed line keeps all steps from running. Otherwise
// the steps run in order on the same sheet, each visited by a StepRunner that changes the sheet,
// dumps it or compares it with what is expected. Failures go to the error stream with their line
// number, and the result becomes the exit status.
const std::string& text_of(const ClubSheet& sheet, const TextBox& box)
{
    if (const Cell* cell = std::get_if<Cell>(&box)) {
        return sheet.text(cell->column, cell->row);
    }
    return sheet.text(std::get<Input>(box));
}

// Runs one step; false when it was an expectation that did not hold.
class StepRunner {
public:
    StepRunner(ClubSheet& sheet, std::string_view source, std::size_t line, std::ostream& out,
               std::ostream& errors)
        : sheet_(sheet), source_(source), line_(line), out_(out), errors_(errors)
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
        sheet::press(sheet_, step.button);
        return true;
    }
    bool operator()(const Call& step)
    {
        sheet::call(sheet_, step.operation, step.arguments);
        return true;
    }
    bool operator()(const ExpectText& expect)
    {
        const std::string& found = text_of(sheet_, expect.box);
        // Both sides are compared in their JSON form, so the message shows blanks inside the
        // quotes: "1" against "1 ".
        return check(box_name(expect.box), write_json_string(expect.text),
                     write_json_string(found));
    }
    bool operator()(const ExpectButton& expect)
    {
        // Joins caption and tag into one string, so that a difference in either gives one message
        // showing both.
        const auto button_text = [](std::string_view caption, std::string_view tag) {
            return write_json_string(caption) + " " + write_json_string(tag);
        };
        return check(std::string(sheet::control_name(expect.button)),
                     button_text(expect.caption, expect.tag),
                     button_text(sheet_.caption(expect.button), sheet_.tag(expect.button)));
    }
    bool operator()(const ExpectGramsPerInch& expect)
    {
        // Compared without JSON quoting, because the parser took the value as a bare word.
        return check("grams_per_inch", expect.value, grams_per_inch_text(sheet_));
    }
    bool operator()(const Dump&)
    {
        dump(sheet_, out_);
        return true;
    }

private:
    bool check(const std::string& what, const std::string& expected, const std::string& found)
    {
        if (expected == found) {
            return true;
        }
        errors_ << line_message(source_, line_,
                                "expected " + what + " " + expected + ", found " + found);
        return false;
    }

    ClubSheet& sheet_;
    std::string_view source_;
    std::size_t line_;
    std::ostream& out_;
    std::ostream& errors_;
};

}  // namespace

bool run_steps(const std::vector<Step>& steps, ClubSheet& sheet, std::string_view source,
               std::ostream& out, std::ostream& errors)
{
    bool all_held = true;
    for (const Step& step : steps) {
        // The &= always evaluates its right side, so steps after a failed expectation still run
        // and later failures are reported too; && would skip them.
        all_held &= std::visit(StepRunner(sheet, source, step.line, out, errors), step.action);
    }
    return all_held;
}

int replay(std::string_view text, std::string_view source, std::ostream& out, std::ostream& errors)
{
    const Parsed parsed = parse_scenario(text);
    // Status 2 means that nothing was run, 1 that an expectation failed, and 0 that all held.
    if (!parsed.malformed.empty()) {
        for (const Malformed& bad : parsed.malformed) {
            errors << line_message(source, bad.line, bad.reason);
        }
        return 2;
    }
    // Declared before the sheet built on it, so it is destroyed after the sheet.
    sheet::ProgramBindings bindings;
    ClubSheet sheet(bindings);
    return run_steps(parsed.steps, sheet, source, out, errors) ? 0 : 1;
}

}  // namespace scenario
