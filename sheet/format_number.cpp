// SPDX-License-Identifier: GPL-3.0-or-later
// The two writings of number_rules.h: C's %.15G for a double and %.7G for a single,
// with a negative zero written as zero.

#include "library_gaps.h"
#include "number_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

namespace sheet {
namespace {

// 128-bit integers are a compiler extension of GCC and Clang, the two this builds with.
__extension__ using uint128 = unsigned __int128;

constexpr std::array<std::uint64_t, 20> powers_of_ten = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// A magnitude rounded to a number of significant digits: digits x 10^(exponent + 1 -
// their count), exponent being the decimal exponent of the first digit after rounding.
struct RoundedDecimal {
    std::uint64_t digits;
    int exponent;
};

// Rounds exactly, in integers, to nearest with ties to even, for the magnitudes that
// %G writes without an exponent (first digit from 10^-4 up to below 10^significant);
// empty for all others. The magnitude is mantissa / 2^shift; times 10^p it stays below
// 2^53 x 10^19, which fits in 128 bits.
std::optional<RoundedDecimal> round_for_fixed_form(double magnitude, int significant)
{
    // A normal double is its 53-bit mantissa times 2^(biased exponent - 1075).
    const auto bits = library_gaps::bit_cast<std::uint64_t>(magnitude);
    const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased_exponent == 0 || biased_exponent == 0x7FF) {
        return std::nullopt;  // subnormal, infinite or NaN: never written in fixed form
    }
    const std::uint64_t mantissa =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased_exponent;
    const int binary_exponent = 53 - shift;  // magnitude lies in [2^(it - 1), 2^it)
    if (shift < 1 || shift > 120) {
        return std::nullopt;
    }
    // log10(2) ~ 1233 / 4096: the estimate is at most one below the exponent of the
    // first digit, and the loop below corrects it.
    int exponent = ((binary_exponent - 1) * 1233) >> 12;
    const std::uint64_t lowest = powers_of_ten[static_cast<std::size_t>(significant - 1)];
    const std::uint64_t highest = powers_of_ten[static_cast<std::size_t>(significant)];
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (exponent < -4 || exponent > significant - 1) {
            return std::nullopt;
        }
        const auto scale = static_cast<std::size_t>(significant - 1 - exponent);
        const uint128 scaled = static_cast<uint128>(mantissa) * powers_of_ten[scale];
        std::uint64_t digits = static_cast<std::uint64_t>(scaled >> shift);
        const uint128 remainder = scaled - (static_cast<uint128>(digits) << shift);
        const uint128 half = static_cast<uint128>(1) << (shift - 1);
        if (remainder > half || (remainder == half && digits % 2 == 1)) {
            ++digits;
        }
        if (digits < lowest) {
            --exponent;
        } else if (digits >= highest) {
            // Also a rounding that carries into a new first digit: 9.99...95 becomes 10.
            ++exponent;
        } else {
            return RoundedDecimal{digits, exponent};
        }
    }
    return std::nullopt;
}

// Writes the rounded digits with the point in place and trailing zeros dropped.
std::string fixed_form(bool negative, RoundedDecimal rounded, int significant)
{
    std::array<char, 24> digits;
    std::to_chars(digits.data(), digits.data() + significant, rounded.digits);
    int last = significant - 1;
    const int last_whole = std::max(rounded.exponent, 0);
    while (last > last_whole && digits[static_cast<std::size_t>(last)] == '0') {
        --last;
    }
    // At most a sign, "0.", four zeros and the digits.
    std::array<char, 32> text;
    char* out = text.data();
    if (negative) {
        *out++ = '-';
    }
    if (rounded.exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -rounded.exponent - 1, '0');
        out = std::copy_n(digits.data(), last + 1, out);
    } else {
        out = std::copy_n(digits.data(), rounded.exponent + 1, out);
        if (last > rounded.exponent) {
            *out++ = '.';
            out = std::copy_n(digits.data() + rounded.exponent + 1, last - rounded.exponent, out);
        }
    }
    return std::string(text.data(), out);
}

// to_chars in general form with a precision writes as printf's %g does in the C
// locale; %G differs only in the case of the exponent letter (and of INF and NAN,
// which no calculation writes).
std::string general_form(double value, int significant)
{
    std::array<char, 64> buffer;
    const auto [end, error] = library_gaps::to_chars_general(
        buffer.data(), buffer.data() + buffer.size(), value, significant);
    std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string format_general(double value, int significant)
{
    if (value == 0) {
        return "0";  // also for a negative zero
    }
    // The fixed form is what the sheet writes nearly always, and exact integer
    // rounding is several times faster than the general conversion.
    if (std::isfinite(value)) {
        if (const std::optional<RoundedDecimal> rounded =
                round_for_fixed_form(std::fabs(value), significant)) {
            return fixed_form(std::signbit(value), *rounded, significant);
        }
    }
    return general_form(value, significant);
}

}  // namespace

std::string format_plain(double value)
{
    return format_general(value, 15);
}

// A single widens to double exactly, so its seven digits are those of the same value.
std::string format_plain(float value)
{
    return format_general(static_cast<double>(value), 7);
}

std::string format_signed(float value)
{
    std::string text = format_plain(value);
    if (!(value < 0)) {
        text.insert(text.begin(), ' ');
    }
    return text;
}

}  // namespace sheet
