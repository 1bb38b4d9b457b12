// SPDX-License-Identifier: GPL-3.0-or-later
// The two readings of number_rules.h.

#include "library_gaps.h"
#include "number_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

namespace sheet {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_blank_or_tab(char c)
{
    return c == ' ' || c == '\t';
}

// Walks a text one character at a time. The lenient reading steps over blanks, tabs
// and line feeds wherever they stand; the strict one sees every character.
class Cursor {
public:
    Cursor(std::string_view text, bool skips_blanks) : text_(text), skips_blanks_(skips_blanks) {}

    [[nodiscard]] bool at_end()
    {
        skip_blanks();
        return position_ == text_.size();
    }
    [[nodiscard]] char peek()
    {
        skip_blanks();
        return position_ < text_.size() ? text_[position_] : '\0';
    }
    void advance() { ++position_; }
    [[nodiscard]] std::size_t position() const { return position_; }
    void rewind(std::size_t position) { position_ = position; }

private:
    void skip_blanks()
    {
        while (skips_blanks_ && position_ < text_.size() &&
               (text_[position_] == ' ' || text_[position_] == '\t' || text_[position_] == '\n')) {
            ++position_;
        }
    }

    std::string_view text_;
    bool skips_blanks_;
    std::size_t position_ = 0;
};

// A decimal number as written, normalised to 0.digits x 10^exponent with its leading
// zeros dropped. Past max_digits only whether anything non-zero followed matters: no
// boundary between two doubles needs more digits than that to be decided.
struct Decimal {
    static constexpr std::size_t max_digits = 800;

    bool negative = false;
    std::array<char, max_digits> digits;
    std::size_t digit_count = 0;
    std::int64_t exponent = 0;
    bool dropped_nonzero = false;

    void add_mantissa_digit(char digit, bool before_point)
    {
        if (digit_count == 0 && digit == '0') {
            // A leading zero only moves the point.
            if (!before_point) {
                --exponent;
            }
            return;
        }
        if (before_point) {
            ++exponent;
        }
        if (digit_count < max_digits) {
            digits[digit_count++] = digit;
        } else if (digit != '0') {
            dropped_nonzero = true;
        }
    }
};

// An exponent stops growing here: far beyond any number a text that fits in memory can
// bring back into range, and small enough that neither another digit nor adding the
// position of the point can overflow.
constexpr std::int64_t exponent_limit = std::int64_t{1} << 59;

// Reads sign, mantissa and exponent from the cursor into number; false when the
// mantissa has no digit. Leaves the cursor on the first character that is not part of
// the number.
bool scan_number(Cursor& cursor, Decimal& number)
{
    if (cursor.peek() == '+' || cursor.peek() == '-') {
        number.negative = cursor.peek() == '-';
        cursor.advance();
    }
    bool has_digit = false;
    while (is_digit(cursor.peek())) {
        number.add_mantissa_digit(cursor.peek(), true);
        has_digit = true;
        cursor.advance();
    }
    if (cursor.peek() == '.') {
        cursor.advance();
        while (is_digit(cursor.peek())) {
            number.add_mantissa_digit(cursor.peek(), false);
            has_digit = true;
            cursor.advance();
        }
    }
    if (!has_digit) {
        return false;
    }

    // An exponent counts only with at least one digit; otherwise the number ends
    // before its letter.
    const std::size_t before_exponent = cursor.position();
    if (cursor.peek() == 'E' || cursor.peek() == 'e') {
        cursor.advance();
        bool exponent_negative = false;
        if (cursor.peek() == '+' || cursor.peek() == '-') {
            exponent_negative = cursor.peek() == '-';
            cursor.advance();
        }
        if (!is_digit(cursor.peek())) {
            cursor.rewind(before_exponent);
            return true;
        }
        std::int64_t exponent = 0;
        while (is_digit(cursor.peek())) {
            if (exponent < exponent_limit) {
                exponent = exponent * 10 + (cursor.peek() - '0');
            }
            cursor.advance();
        }
        number.exponent += exponent_negative ? -exponent : exponent;
    }
    return true;
}

// Powers of ten that are exact doubles.
constexpr std::array<double, 23> exact_powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// A number of at most 15 significant digits times a power of ten up to 22 is one
// operation on two exact doubles, which IEEE arithmetic rounds correctly: the same
// double the full conversion gives, for the texts a sheet holds nearly always.
std::optional<double> exact_quotient_or_product(const Decimal& number, std::size_t significant)
{
    if (number.dropped_nonzero || significant > 15) {
        return std::nullopt;
    }
    std::uint64_t whole = 0;
    for (std::size_t i = 0; i < significant; ++i) {
        whole = whole * 10 + static_cast<std::uint64_t>(number.digits[i] - '0');
    }
    const std::int64_t scale = number.exponent - static_cast<std::int64_t>(significant);
    if (scale < -22 || scale > 22) {
        return std::nullopt;
    }
    const auto mantissa = static_cast<double>(whole);
    return scale >= 0 ? mantissa * exact_powers_of_ten[static_cast<std::size_t>(scale)]
                      : mantissa / exact_powers_of_ten[static_cast<std::size_t>(-scale)];
}

// The largest double written with 15 significant digits, the digits of
// 0.179769313486232 x 10^309. Rounded up, it lies past the double range, beyond the
// midpoint between the largest double and the next power of two.
constexpr std::string_view largest_double_written = "179769313486232";
constexpr std::int64_t largest_double_written_exponent = 309;

// Whether a number that overflowed a double is no larger than the largest double as
// the sheet writes it. Such a number reads as the largest double: otherwise a column
// that reaches it could not read back the text it wrote there.
bool within_largest_written(const Decimal& number, std::size_t significant)
{
    if (number.exponent != largest_double_written_exponent) {
        return number.exponent < largest_double_written_exponent;
    }
    // Same exponent and no trailing zeros: comparing the digits as text compares the
    // numbers, a longer text with the same start being the larger, and so is one with
    // a non-zero digit dropped past the kept ones.
    const int order =
        std::string_view(number.digits.data(), significant).compare(largest_double_written);
    return order < 0 || (order == 0 && !number.dropped_nonzero);
}

// Empty when the number lies beyond the double range, bar those up to the largest
// double as written. A number too small for it becomes the nearest double, a signed
// zero or a subnormal.
std::optional<double> to_double(const Decimal& number)
{
    const double zero = number.negative ? -0.0 : 0.0;
    std::size_t significant = number.digit_count;
    while (significant > 0 && number.digits[significant - 1] == '0') {
        --significant;
    }
    if (significant == 0) {
        return zero;
    }
    if (const std::optional<double> exact = exact_quotient_or_product(number, significant)) {
        return number.negative ? -*exact : *exact;
    }
    // 0.d x 10^310 is at least 1e309, beyond the largest double; 0.d x 10^-400 is
    // far below half the smallest subnormal.
    if (number.exponent > 310) {
        return std::nullopt;
    }
    if (number.exponent < -400) {
        return zero;
    }
    // "0." digits, a sticky 1 for the dropped ones, "e" and the exponent.
    std::array<char, Decimal::max_digits + 32> normalised;
    char* out = normalised.data();
    *out++ = '0';
    *out++ = '.';
    out = std::copy_n(number.digits.data(), significant, out);
    if (number.dropped_nonzero) {
        *out++ = '1';
    }
    *out++ = 'e';
    out = std::to_chars(out, normalised.data() + normalised.size(), number.exponent).ptr;

    double magnitude = 0.0;
    const auto [end, error] = library_gaps::from_chars(normalised.data(), out, magnitude);
    if (error == std::errc::result_out_of_range) {
        // from_chars reports both ends of the range alike; the first digit's place
        // tells which one this is.
        if (number.exponent <= 0) {
            return zero;
        }
        if (!within_largest_written(number, significant)) {
            return std::nullopt;
        }
        magnitude = std::numeric_limits<double>::max();
    }
    return number.negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<double> read_lenient(std::string_view text)
{
    Cursor cursor(text, true);
    Decimal number;
    if (!scan_number(cursor, number)) {
        return 0.0;
    }
    return to_double(number);
}

std::optional<double> read_strict(std::string_view text)
{
    while (!text.empty() && is_blank_or_tab(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank_or_tab(text.back())) {
        text.remove_suffix(1);
    }
    Cursor cursor(text, false);
    Decimal number;
    if (!scan_number(cursor, number) || !cursor.at_end()) {
        return std::nullopt;
    }
    return to_double(number);
}

}  // namespace sheet
