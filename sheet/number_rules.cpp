#include "number_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace sheet {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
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

// Reads sign, mantissa and exponent from the cursor. Empty when the mantissa has no
// digit. Leaves the cursor on the first character that is not part of the number.
std::optional<Decimal> scan_number(Cursor& cursor)
{
    Decimal number;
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
        return std::nullopt;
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
            return number;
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
    return number;
}

// Empty when the number lies beyond the double range. A number too small for it
// becomes the nearest double, a signed zero or a subnormal.
std::optional<double> to_double(const Decimal& number)
{
    const double zero = number.negative ? -0.0 : 0.0;
    if (number.digit_count == 0) {
        return zero;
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
    out = std::copy_n(number.digits.data(), number.digit_count, out);
    if (number.dropped_nonzero) {
        *out++ = '1';
    }
    *out++ = 'e';
    out = std::to_chars(out, normalised.data() + normalised.size(), number.exponent).ptr;

    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(normalised.data(), out, magnitude);
    if (error == std::errc::result_out_of_range) {
        // from_chars reports both ends of the range alike; the first digit's place
        // tells which one this is.
        if (number.exponent > 0) {
            return std::nullopt;
        }
        return zero;
    }
    return number.negative ? -magnitude : magnitude;
}

bool is_blank_or_tab(char c)
{
    return c == ' ' || c == '\t';
}

std::string upper_case_exponent(const char* begin, const char* end)
{
    std::string text(begin, end);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

// to_chars in general form with a precision writes as printf's %g does in the C
// locale; %G differs only in the case of the exponent letter (and of INF and NAN,
// which no calculation writes).
template <typename Number> std::string format_general(Number value, int significant_digits)
{
    if (value == 0) {
        return "0";  // also for a negative zero
    }
    char buffer[64];
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value,
                                            std::chars_format::general, significant_digits);
    return upper_case_exponent(buffer, error == std::errc{} ? end : buffer);
}

}  // namespace

std::optional<double> read_lenient(std::string_view text)
{
    Cursor cursor(text, true);
    const std::optional<Decimal> number = scan_number(cursor);
    if (!number) {
        return 0.0;
    }
    return to_double(*number);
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
    const std::optional<Decimal> number = scan_number(cursor);
    if (!number || !cursor.at_end()) {
        return std::nullopt;
    }
    return to_double(*number);
}

std::string format_plain(double value)
{
    return format_general(value, 15);
}

std::string format_plain(float value)
{
    return format_general(value, 7);
}

std::string format_signed(float value)
{
    if (value < 0) {
        return format_plain(value);
    }
    return " " + format_plain(value);
}

}  // namespace sheet
