// SPDX-License-Identifier: GPL-3.0-or-later
// The number rules under any input. The bytes are a text for both readings; their first
// eight bytes are a double and their first four a single for the writings, and whatever
// the text reads as is written back as well, so that the mutations of a number's text
// reach the writer too.
//
// What must hold:
//   - no reading gives an infinity or a NaN;
//   - read_lenient agrees, to the bit, with every text read_strict accepts;
//   - every text written from a finite value is accepted by read_strict, and reads back
//     within the rounding of its digits (see within_rounding);
//   - format_signed is format_plain with a blank in place of a plus sign.
// A value that is not finite is written ("INF", "NAN"), since the writer must survive
// anything, but no text of it is checked: no operation ever writes one, each step
// empties its cell instead.

#include "number_rules.h"
#include "precision.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view text, double value)
{
    std::fprintf(stderr, "number rules: %s\n  text \"%.*s\"\n  value %a (%.17g)\n", what,
                 static_cast<int>(text.size()), text.data(), value, value);
    std::abort();
}

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Writing a finite value v with p significant digits, %G style, gives a decimal D that
// is v rounded to nearest in the p-th digit. With 10^e <= |v| < 10^(e+1), that is
// |D - v| <= 1/2 x 10^(e-p+1) <= 1/2 x 10^(1-p) x |v|, in the fixed and in the exponent
// form alike; a rounding that carries into a new digit (9.99.. to 10) only lands on
// the power of ten, within the same half unit. Reading D back gives the double r
// nearest D, off by at most half an ulp there: 2^-53 x |r| for a normal double, 2^-1075
// for a subnormal one. So
//     |r - v| <= 1/2 x 10^(1-p) x |v| + max(2^-53 x |r|, 2^-1075),
// evaluated in long double, where r - v is exact (r and v are within a factor of two
// of each other) and the bound is off by far less than the slack added to it.
bool within_rounding(double read, double value, int significant)
{
    const long double difference =
        std::fabs(static_cast<long double>(read) - static_cast<long double>(value));
    const long double half_unit =
        0.5L * std::pow(10.0L, 1 - significant) * std::fabs(static_cast<long double>(value));
    const long double half_ulp = std::fmax(
        std::ldexp(std::fabs(static_cast<long double>(read)), -53), std::ldexp(1.0L, -1075));
    const long double bound = (half_unit + half_ulp) * (1.0L + std::ldexp(1.0L, -60));
    return difference <= bound;
}

void check_readings(std::string_view text)
{
    const std::optional<double> lenient = sheet::read_lenient(text);
    if (lenient && !std::isfinite(*lenient)) {
        fail("read_lenient gave a value that is not finite", text, *lenient);
    }
    const std::optional<double> strict = sheet::read_strict(text);
    if (!strict) {
        return;
    }
    if (!std::isfinite(*strict)) {
        fail("read_strict gave a value that is not finite", text, *strict);
    }
    if (!lenient || !same_bits(*lenient, *strict)) {
        fail("read_lenient disagrees with read_strict", text, *strict);
    }
}

// The written text of a finite value is one number that reads back near it.
void check_written(const std::string& text, double value, int significant)
{
    const std::optional<double> strict = sheet::read_strict(text);
    if (!strict) {
        fail("read_strict rejects a written text", text, value);
    }
    check_readings(text);
    if (!within_rounding(*strict, value, significant)) {
        fail("a written text reads back beyond its rounding", text, value);
    }
}

void check_double(double value)
{
    const std::string text = sheet::format_plain(value);
    if (std::isfinite(value)) {
        check_written(text, value, 15);
    }
}

void check_single(float value)
{
    const std::string plain = sheet::format_plain(value);
    const std::string with_sign = sheet::format_signed(value);
    if (!std::isfinite(value)) {
        return;
    }
    check_written(plain, value, 7);
    const std::string expected_sign = value < 0 ? plain : " " + plain;
    if (with_sign != expected_sign) {
        fail("format_signed is not format_plain with a blank for the sign", with_sign, value);
    }
    check_written(with_sign, value, 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_readings(text);

    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        check_double(value);
    }
    if (size >= sizeof(float)) {
        float value;
        std::memcpy(&value, data, sizeof value);
        check_single(value);
    }

    if (const std::optional<double> read = sheet::read_lenient(text)) {
        check_double(*read);
        // Stored into a single the way the operations store one.
        if (const std::optional<float> single = sheet::to_single(*read)) {
            check_single(*single);
        }
    }
    return 0;
}
