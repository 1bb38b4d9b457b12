// SPDX-License-Identifier: GPL-3.0-or-later
// The substitutes of library_gaps.h, built only for a standard library that lacks the
// floating-point to_chars and from_chars. Both hand the conversion itself to the C
// library, whose printf and strtod round exactly (to nearest, ties to even, also among
// the subnormals), and keep it from the process locale: the number goes to strtod
// without a point, and printf's point is put back to a period.

#include "library_gaps.h"

#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace library_gaps {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower_case(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the text at first starts with the word, in either case.
bool starts_with_word(const char* first, const char* last, std::string_view word)
{
    if (last - first < static_cast<std::ptrdiff_t>(word.size())) {
        return false;
    }
    return std::equal(word.begin(), word.end(), first,
                      [](char w, char c) { return w == lower_case(c); });
}

// "inf", "infinity" or "nan" with an optional "(letters, digits and underscores)".
std::from_chars_result read_word(const char* first, const char* last, bool negative, double& value)
{
    const double sign = negative ? -1.0 : 1.0;
    if (starts_with_word(first, last, "inf")) {
        const char* end = first + (starts_with_word(first, last, "infinity") ? 8 : 3);
        value = sign * std::numeric_limits<double>::infinity();
        return {end, std::errc{}};
    }
    if (starts_with_word(first, last, "nan")) {
        const char* end = first + 3;
        if (end != last && *end == '(') {
            const char* close = end + 1;
            while (close != last && (is_digit(*close) || is_letter(*close) || *close == '_')) {
                ++close;
            }
            if (close != last && *close == ')') {
                end = close + 1;
            }
        }
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
        return {end, std::errc{}};
    }
    return {nullptr, std::errc::invalid_argument};
}

}  // namespace

std::to_chars_result to_chars_general(char* first, char* last, double value, int precision)
{
    const int length = std::snprintf(nullptr, 0, "%.*g", precision, value);
    if (length < 0) {
        return {last, std::errc::value_too_large};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*g", precision, value);
    text.resize(static_cast<std::size_t>(length));
    const std::string_view point = std::localeconv()->decimal_point;
    if (point != "." && !point.empty()) {
        if (const std::size_t at = text.find(point); at != std::string::npos) {
            text.replace(at, point.size(), ".");
        }
    }
    if (static_cast<std::ptrdiff_t>(text.size()) > last - first) {
        return {last, std::errc::value_too_large};
    }
    return {std::copy(text.begin(), text.end(), first), std::errc{}};
}

std::from_chars_result from_chars(const char* first, const char* last, double& value)
{
    const char* at = first;
    const bool negative = at != last && *at == '-';
    if (negative) {
        ++at;
    }
    if (at != last && !is_digit(*at) && *at != '.') {
        const std::from_chars_result word = read_word(at, last, negative, value);
        return word.ec == std::errc{} ? word : std::from_chars_result{first, word.ec};
    }

    // The digits without the point, leading zeros dropped, and the exponent of the last
    // of them: strtod then reads a whole number times a power of ten.
    std::string digits;
    long long digits_after_point = 0;
    bool any_digit = false;
    for (; at != last && is_digit(*at); ++at) {
        any_digit = true;
        if (!digits.empty() || *at != '0') {
            digits.push_back(*at);
        }
    }
    if (at != last && *at == '.') {
        for (++at; at != last && is_digit(*at); ++at) {
            any_digit = true;
            ++digits_after_point;
            // A leading zero after the point only moves the digits after it.
            if (!digits.empty() || *at != '0') {
                digits.push_back(*at);
            }
        }
    }
    if (!any_digit) {
        return {first, std::errc::invalid_argument};
    }
    // An exponent counts only with at least one digit; its size is capped far beyond
    // any double, so that no count of digits can make it overflow.
    constexpr long long exponent_cap = 1'000'000'000;
    long long exponent = 0;
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* digit = at + 1;
        const bool negative_exponent = digit != last && *digit == '-';
        if (digit != last && (*digit == '-' || *digit == '+')) {
            ++digit;
        }
        if (digit != last && is_digit(*digit)) {
            for (; digit != last && is_digit(*digit); ++digit) {
                exponent = std::min(exponent * 10 + (*digit - '0'), exponent_cap);
            }
            exponent = negative_exponent ? -exponent : exponent;
            at = digit;
        }
    }
    if (digits.empty()) {
        value = negative ? -0.0 : 0.0;
        return {at, std::errc{}};
    }

    const std::string whole_number = digits + "e" + std::to_string(exponent - digits_after_point);
    const int saved_errno = errno;
    const double magnitude = std::strtod(whole_number.c_str(), nullptr);
    errno = saved_errno;
    // Only a number that became infinite or zero lies beyond the range; strtod's ERANGE
    // also covers subnormals, which are read as themselves.
    if (std::isinf(magnitude) || magnitude == 0) {
        return {at, std::errc::result_out_of_range};
    }
    value = negative ? -magnitude : magnitude;
    return {at, std::errc{}};
}

}  // namespace library_gaps

#endif
