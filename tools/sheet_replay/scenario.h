// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Scenario files: a sheet driven line by line, with expectations of what it holds.
//
//   set TARGET TEXT            a user edit of a cell (Text1[r]..Text8[r]) or input (Text9..Text16)
//   caption CommandN TEXT      set a button's caption; tag CommandN TEXT its tag
//   click CommandN             what a click on the button runs
//   call OPERATION [ROW]       one operation by name; call toggle_fill_switch CommandN
//   expect TARGET TEXT         expect CommandN CAPTION TAG         expect grams_per_inch VALUE
//   dump                       every text, caption and tag, and grams_per_inch
//
// Texts are JSON string literals; fields are separated by one blank; blank lines and
// lines starting with # are ignored. Lines end in a line feed alone: a carriage return
// before it, or a UTF-8 byte order mark at the start of the file, makes the line
// malformed. The whole file is checked before anything runs.

#include "bindings.h"
#include "club_sheet.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scenario {

struct Cell {
    sheet::Column column;
    int row;
};
using TextBox = std::variant<Cell, sheet::Input>;

struct SetText {
    TextBox box;
    std::string text;
};
struct SetCaption {
    sheet::Button button;
    std::string caption;
};
struct SetTag {
    sheet::Button button;
    std::string tag;
};
struct Click {
    sheet::Button button;
};
struct Call {
    sheet::Operation operation;
    sheet::CallArguments arguments;
};
struct ExpectText {
    TextBox box;
    std::string text;
};
struct ExpectButton {
    sheet::Button button;
    std::string caption;
    std::string tag;
};
struct ExpectGramsPerInch {
    std::string value;
};
struct Dump {};

using Action = std::variant<SetText, SetCaption, SetTag, Click, Call, ExpectText, ExpectButton,
                            ExpectGramsPerInch, Dump>;

struct Step {
    std::size_t line;
    Action action;
};

struct Malformed {
    std::size_t line;
    std::string reason;
};

struct Parsed {
    std::vector<Step> steps;
    std::vector<Malformed> malformed;  // every malformed line; nothing runs when any is
};

[[nodiscard]] Parsed parse_scenario(std::string_view text);

// Runs every step, even after a failed expectation, which it reports on errors as a
// message about its line of `source` (messages.h). Returns true when every expectation
// held.
bool run_steps(const std::vector<Step>& steps, sheet::ClubSheet& sheet, std::string_view source,
               std::ostream& out, std::ostream& errors);

// The name a scenario gives the box: "Text1[3]" or "Text9".
[[nodiscard]] std::string box_name(const TextBox& box);

// The whole state, one line per text box, then the buttons, grams_per_inch and "end".
void dump(const sheet::ClubSheet& sheet, std::ostream& out);

// grams_per_inch as dump prints it, C's %.9g of the single value.
[[nodiscard]] std::string grams_per_inch_text(const sheet::ClubSheet& sheet);

// Parses and runs a scenario on a fresh sheet: 0 when every expectation held, 1 when
// one failed, 2 when a line is malformed (then nothing runs and nothing is printed).
// Each failed expectation and each malformed line is told on errors, one line each,
// naming `source`, the scenario as the command line gave it.
int replay(std::string_view text, std::string_view source, std::ostream& out, std::ostream& errors);

}  // namespace scenario
