// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The four rules by which the sheet reads numbers from its texts and writes them back.
// None of them depends on the process locale: the decimal mark is always a period.

#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// Reads the longest number at the start of the text: an optional sign, digits with at
// most one period, and an optional exponent (E or e and an optionally signed whole
// number). Blanks, tabs and line feeds are skipped wherever they stand, so "1 2" reads
// 12. A text with no number at its start reads 0; an exponent letter with no digit
// after it ends the number before the letter. Empty only for a number beyond the
// double range; one too small for it reads as the nearest double (zero or subnormal).
// The range ends at the largest double as format_plain writes it, 1.79769313486232E+308:
// rounded up to 15 digits it lies past the largest double, and up to it a number reads
// as the largest double, so that every number the sheet writes reads back.
[[nodiscard]] std::optional<double> read_lenient(std::string_view text);

// Reads a text that is one number as a whole, with blanks and tabs allowed before and
// after it. Empty when the text is not such a number, or the number lies beyond the
// double range (as for read_lenient).
[[nodiscard]] std::optional<double> read_strict(std::string_view text);

// At most 15 significant digits for a double and 7 for a single, rounded to nearest,
// trailing zeros dropped, with the exponent form of C's %G ("1E+15", "1.5E-05").
// A negative zero is written as "0".
[[nodiscard]] std::string format_plain(double value);
[[nodiscard]] std::string format_plain(float value);

// format_plain of a single, with one leading blank in place of the sign of a value
// that is not negative: " 9.2", " 0", "-28".
[[nodiscard]] std::string format_signed(float value);

}  // namespace sheet
