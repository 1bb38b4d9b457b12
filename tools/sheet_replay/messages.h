// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the replayer says on standard error. Every message is one line that starts with
// the program's name; one about a line of the scenario names the scenario as the
// command line gave it ("standard input" when it is read from there) and the line:
//
//   sheet_replay: tests/scenarios/fills.txt: line 5: expected a text in double quotes
//
// A message quotes what it was given, a file name, a word of a malformed line or a
// text found in a cell, and those may hold any bytes. Whatever would not show as
// itself on a terminal is written as an escape, so that a message stays one line of
// valid UTF-8 and shows the byte that is wrong: 'dump\r', 'du\x1bmp'.

#include <cstddef>
#include <string>
#include <string_view>

namespace scenario {

// The bytes as printable UTF-8: a line feed, carriage return and tab as \n, \r and \t;
// every other C0 control byte and DEL, every byte that begins no well-formed UTF-8
// sequence, and every byte of a C1 control, a line or paragraph separator (U+2028,
// U+2029) or a bidirectional formatting character (which would reorder the rest of
// the line on screen) as \xNN, in lower-case hex. Everything else stands as it is,
// backslashes included.
[[nodiscard]] std::string printable(std::string_view bytes);

// "sheet_replay: " and `what` made printable, ended by a line feed.
[[nodiscard]] std::string program_message(std::string_view what);

// program_message("SOURCE: line N: WHAT").
[[nodiscard]] std::string line_message(std::string_view source, std::size_t line,
                                       std::string_view what);

}  // namespace scenario
