// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_rules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using sheet::format_plain;
using sheet::format_signed;
using sheet::read_lenient;
using sheet::read_strict;

// The lenient and strict suites share this row type. The two suites that expect a failure compare
// with an empty optional and do not look at value, so their rows carry a 0 there that means
// nothing.
struct ReadCase {
    // It becomes the last part of the generated test name, so it must be unique within its suite
    // and made of letters, digits and underscores.
    const char* name;
    // An owning string rather than a pointer, because some rows are built by joining literals with
    // hundreds or thousands of zeros.
    std::string text;
    double value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. A failing row is then shown by its name instead of its contents, which can run to
// thousands of digits.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The auto parameter makes this a template that serves both ReadCase and FormatCase. A template
// has no single type to hand over as an argument, so each suite wraps the call in a lambda.
std::string name_of(const auto& info)
{
    return info.param.name;
}

// Both readings give exactly the nearest double, so values are compared exactly and
// a negative zero is told from a positive one.
void expect_reads(const std::optional<double>& read, double expected)
{
    // The fatal form leaves this helper before an empty optional would be dereferenced below. It
    // ends only the helper, not the calling test, so a caller must not put steps after it that
    // rely on success.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, expected);
    // The two zeros compare equal, so the check above would let 0.0 pass for "-1e-400"; only the
    // sign bit shows the difference.
    EXPECT_EQ(std::signbit(*read), std::signbit(expected));
}

class ReadLenient : public testing::TestWithParam<ReadCase> {};

// Text without any number still gives a value: "abc", "-" and "." all read as 0. An empty result
// is left for numbers beyond the range, which ReadLenientBeyondRange covers.
TEST_P(ReadLenient, ReadsTheNumberAtTheStart)
{
    expect_reads(read_lenient(GetParam().text), GetParam().value);
}

// Blanks, tabs and line feeds are dropped wherever they stand, so " - 1 . 5 e 2" reads as -1.5e2,
// which is -150, while a carriage return ends the number. An exponent counts only once it has a
// digit: "1e+" falls back to 1. 9007199254740993 lies halfway between two doubles and goes to the
// even one, ending in 992; a lone 1 after 900 more zeros lifts it to 994. Leading zeros must not
// use up the significant digits, and the exponent is weighed together with them: 5000 zeros, then
// 15e5000, give 0.15.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLenient,
    testing::Values(
        ReadCase{"empty_text_reads_zero", "", 0.0}, ReadCase{"single_blank_reads_zero", " ", 0.0},
        ReadCase{"point_without_leading_digit", "-.5", -0.5},
        ReadCase{"letters_end_the_number", "39.5abc", 39.5},
        ReadCase{"letters_alone_read_zero", "abc", 0.0},
        ReadCase{"blank_between_digits_is_skipped", "1 2", 12.0},
        ReadCase{"tab_and_line_feed_are_skipped", "\t1\n2\t", 12.0},
        ReadCase{"blanks_around_sign_and_exponent", " - 1 . 5 e 2", -150.0},
        ReadCase{"carriage_return_ends_the_number", "1\r2", 1.0},
        ReadCase{"swing_weight_text_reads_zero", "C 9.2", 0.0},
        ReadCase{"comma_ends_the_number", "1,5", 1.0},
        ReadCase{"second_point_ends_the_number", "1.2.3", 1.2}, ReadCase{"plus_sign", "+7", 7.0},
        ReadCase{"sign_alone_reads_zero", "-", 0.0}, ReadCase{"point_alone_reads_zero", ".", 0.0},
        ReadCase{"trailing_point", "5.", 5.0}, ReadCase{"negative_zero_keeps_its_sign", "-0", -0.0},
        ReadCase{"exponent", "1.5e3", 1500.0},
        ReadCase{"upper_case_exponent_with_sign", "2E-2", 0.02},
        ReadCase{"exponent_letter_without_digits", "1e", 1.0},
        ReadCase{"exponent_sign_without_digits", "1e+", 1.0},
        ReadCase{"exponent_followed_by_letter", "1E-x", 1.0},
        ReadCase{"radix_prefix_is_no_number", "&H10", 0.0},
        ReadCase{"hex_prefix_reads_its_zero", "0x10", 0.0},
        ReadCase{"d_exponent_is_no_exponent", "1D2", 1.0},
        ReadCase{"infinity_word_is_no_number", "inf", 0.0},
        ReadCase{"nearest_double_of_a_decimal", "0.1", 0.1},
        ReadCase{"tie_goes_to_even", "9007199254740993", 9007199254740992.0},
        ReadCase{"negative_tie_goes_to_even", "-9007199254740993", -9007199254740992.0},
        // Past 800 significant digits only whether anything non-zero follows matters;
        // here it turns the tie above into a round up.
        ReadCase{"digits_far_past_the_tie_decide_it",
                 "9007199254740993" + std::string(900, '0') + "1e-901", 9007199254740994.0},
        ReadCase{"many_leading_zeros", "0." + std::string(5000, '0') + "15e5000", 0.15},
        ReadCase{"too_small_reads_zero", "1e-400", 0.0},
        ReadCase{"too_small_negative_reads_negative_zero", "-1e-400", -0.0},
        ReadCase{"subnormal_reads_as_itself", "4e-320", 4e-320},
        // Around half the smallest subnormal a number reads as it or as zero, and just
        // below the smallest normal as the largest subnormal: the edges of the underflow.
        ReadCase{"just_above_half_the_smallest_subnormal", "2.4703282292062328e-324",
                 std::numeric_limits<double>::denorm_min()},
        ReadCase{"just_below_half_the_smallest_subnormal_reads_zero", "2.4703282292062327e-324",
                 0.0},
        ReadCase{"between_the_subnormals_and_the_normals", "2.2250738585072011e-308",
                 std::nextafter(std::numeric_limits<double>::min(), 0.0)},
        ReadCase{"largest_double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        ReadCase{"zero_with_huge_exponent", "0e99999999999999999999999", 0.0},
        ReadCase{"huge_negative_exponent", "5e-99999999999999999999999", 0.0}),
    [](const auto& info) { return name_of(info); });

class ReadLenientBeyondRange : public testing::TestWithParam<ReadCase> {};

// Too large is a failure, whereas too small is not: "1e400" gives no value, but "1e-400" in the
// suite above reads as zero.
TEST_P(ReadLenientBeyondRange, IsAFailure)
{
    EXPECT_EQ(read_lenient(GetParam().text), std::nullopt);
}

// The limit is inclusive. 1.79769313486232e308 itself still reads as the largest double, as the
// ReadStrict rows show, and the smallest excess over it fails. In the row with 800 zeros the
// excess is a single 1 at the 816th significant digit, so digits too far back to be kept must
// still count as non-zero. Letters after the exponent do not rescue a number: "1e400xyz" fails as
// "1e400" does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLenientBeyondRange,
    testing::Values(ReadCase{"above_the_largest_double", "1e400", 0},
                    ReadCase{"negative_above_the_largest", "-1e400", 0},
                    // The largest double as written, 1.79769313486232E+308, is where
                    // the range ends.
                    ReadCase{"just_past_the_largest_double_as_written",
                             "1.7976931348623200001e308", 0},
                    ReadCase{"digits_dropped_past_the_largest_double_as_written",
                             "1.79769313486232" + std::string(800, '0') + "1e308", 0},
                    ReadCase{"four_hundred_digits", "1" + std::string(400, '0'), 0},
                    ReadCase{"huge_exponent", "1e99999999999999999999", 0},
                    ReadCase{"huge_exponent_after_letters_is_not_read", "1e400xyz", 0}),
    [](const auto& info) { return name_of(info); });

class ReadStrict : public testing::TestWithParam<ReadCase> {};

// The whole text must be one number, with nothing but blanks or tabs around it.
TEST_P(ReadStrict, ReadsAWholeNumber)
{
    expect_reads(read_strict(GetParam().text), GetParam().value);
}

// Every text read_strict accepts reads the same under read_lenient.
TEST_P(ReadStrict, AgreesWithTheLenientReading)
{
    // The agreement holds in this direction only: the lenient reading takes "1 2" as 12 and
    // "39.5abc" as 39.5, both of which the strict one refuses.
    expect_reads(read_lenient(GetParam().text), GetParam().value);
}

// Underflow is accepted here too, so "1e-400" is a valid zero. At the other end,
// 1.79769313486232E+308 is larger than any double, yet it must come back as the largest one and
// not as a failure, and so must the numbers between the two.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStrict,
    testing::Values(ReadCase{"plain_number", "39.5", 39.5},
                    ReadCase{"blanks_before_and_after", "  39.5  ", 39.5},
                    ReadCase{"tabs_before_and_after", "\t39.5\t", 39.5},
                    ReadCase{"point_without_leading_digit", "-.5", -0.5},
                    ReadCase{"plus_sign", "+5", 5.0}, ReadCase{"trailing_point", "5.", 5.0},
                    ReadCase{"exponent", "1e5", 1e5},
                    ReadCase{"signed_exponent_with_leading_zero", "1E+05", 1e5},
                    ReadCase{"too_small_reads_zero", "1e-400", 0.0},
                    // format_plain writes the largest double rounded up past the double
                    // range; the sheet must read back what it wrote.
                    ReadCase{"largest_double_as_written", "1.79769313486232E+308",
                             std::numeric_limits<double>::max()},
                    ReadCase{"negative_largest_double_as_written", "-1.79769313486232E+308",
                             -std::numeric_limits<double>::max()},
                    ReadCase{"between_the_largest_double_and_its_written_form",
                             "1.7976931348623159e308", std::numeric_limits<double>::max()}),
    [](const auto& info) { return name_of(info); });

class ReadStrictRejects : public testing::TestWithParam<ReadCase> {};

// A malformed text and a number out of range give the same empty result, so a caller cannot tell
// "abc"-like input from "1e400".
TEST_P(ReadStrictRejects, IsNoNumber)
{
    EXPECT_EQ(read_strict(GetParam().text), std::nullopt);
}

// Many of these texts do have a lenient value: "1,5" and "1e" read as 1 there, and empty text as
// 0. A line feed is refused even at the ends, although the lenient reading skips it, so trimming
// here must stay limited to blanks and tabs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStrictRejects,
    testing::Values(
        ReadCase{"empty_text", "", 0}, ReadCase{"blanks_only", "   ", 0},
        ReadCase{"letters_after_the_number", "39.5abc", 0},
        ReadCase{"unit_after_the_number", "38in", 0}, ReadCase{"blank_inside_the_number", "1 2", 0},
        ReadCase{"line_feed_around_the_number", "\n5", 0},
        ReadCase{"carriage_return_after_the_number", "5\r", 0}, ReadCase{"decimal_comma", "1,5", 0},
        ReadCase{"group_separator", "1,000", 0}, ReadCase{"currency_sign", "$5", 0},
        ReadCase{"radix_prefix", "&H10", 0}, ReadCase{"hex_prefix", "0x10", 0},
        ReadCase{"d_exponent", "1D2", 0}, ReadCase{"exponent_without_digits", "1e", 0},
        ReadCase{"exponent_sign_without_digits", "1e+", 0}, ReadCase{"point_alone", ".", 0},
        ReadCase{"sign_alone", "-", 0}, ReadCase{"two_signs", "--5", 0},
        ReadCase{"two_points", "1.2.3", 0}, ReadCase{"infinity_word", "inf", 0},
        ReadCase{"nan_word", "nan", 0}, ReadCase{"beyond_the_double_range", "1e400", 0}),
    [](const auto& info) { return name_of(info); });

struct FormatCase {
    const char* name;
    // Held as a double for all three writing suites. The two suites for singles narrow it in the
    // test body, so a row with 117.07 tests the single nearest to that number.
    double value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatPlainDouble : public testing::TestWithParam<FormatCase> {};

// Fifteen is the most digits written; trailing zeros are dropped, so 39.5 does not become
// 39.5000000000000.
TEST_P(FormatPlainDouble, WritesFifteenDigits)
{
    EXPECT_EQ(format_plain(GetParam().value), GetParam().text);
}

// The sum 1.1 + 2.2 is slightly above 3.3 as a double, and rounding to fifteen digits removes the
// excess. The fixed form runs from 0.0001 up to fifteen digits before the point: 123456789012345
// is written out, while 1e15 needs sixteen and becomes 1E+15. Exponents have at least two digits,
// as in 1.5E-05. Negative zero loses its sign, which is where this writer departs from printf.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatPlainDouble,
    testing::Values(
        FormatCase{"whole_number", 40.0, "40"},
        FormatCase{"sum_rounds_to_fifteen_digits", 1.1 + 2.2, "3.3"},
        FormatCase{"difference", 40.0 - 0.5, "39.5"},
        FormatCase{"third_has_fifteen_digits", 4.0 / 3.0, "1.33333333333333"},
        FormatCase{"moi_of_the_1_iron", 40.0 * 40.0 * (229 + 117.07 / 3), "428837.333333333"},
        FormatCase{"negative", -2.5, "-2.5"}, FormatCase{"zero_before_the_point", 0.29, "0.29"},
        FormatCase{"negative_below_one", -0.5, "-0.5"},
        FormatCase{"smallest_fixed_form", 0.0001, "0.0001"},
        FormatCase{"exponent_form_below_ten_to_minus_four", 1.5e-5, "1.5E-05"},
        FormatCase{"largest_fixed_form", 123456789012345.0, "123456789012345"},
        FormatCase{"exponent_form_at_fifteen_digits", 1e15, "1E+15"},
        FormatCase{"rounded_in_exponent_form", 1234567890123456.0, "1.23456789012346E+15"},
        FormatCase{"three_digit_exponent", 1e100, "1E+100"},
        FormatCase{"three_digit_negative_exponent", 2.5e-300, "2.5E-300"},
        FormatCase{"largest_double_rounds_up", std::numeric_limits<double>::max(),
                   "1.79769313486232E+308"},
        FormatCase{"subnormal", 5e-324, "4.94065645841247E-324"}, FormatCase{"zero", 0.0, "0"},
        FormatCase{"negative_infinity_as_printf_writes_it",
                   -std::numeric_limits<double>::infinity(), "-INF"},
        FormatCase{"negative_zero_is_zero", -0.0, "0"}),
    [](const auto& info) { return name_of(info); });

class FormatPlainSingle : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatPlainSingle, WritesSevenDigits)
{
    // The cast selects the overload for singles. Without it the double overload would run and
    // write 16777216 in full instead of as 1.677722E+07.
    EXPECT_EQ(format_plain(static_cast<float>(GetParam().value)), GetParam().text);
}

// The switch to the exponent form moves with the precision: 1234567 has seven digits and stays
// fixed, while 1e7 has eight and becomes 1E+07.
INSTANTIATE_TEST_SUITE_P(Cases, FormatPlainSingle,
                         testing::Values(FormatCase{"single_nearest_to_117_07", 117.07, "117.07"},
                                         FormatCase{"shaft_weight", 105.36, "105.36"},
                                         FormatCase{"seven_digits", 1234567.0, "1234567"},
                                         FormatCase{"exponent_form_at_seven_digits", 1e7, "1E+07"},
                                         FormatCase{"rounded_to_seven_digits", 16777216.0,
                                                    "1.677722E+07"},
                                         FormatCase{"tenth", 0.1, "0.1"},
                                         FormatCase{"negative_zero_is_zero", -0.0, "0"}),
                         [](const auto& info) { return name_of(info); });

class FormatSigned : public testing::TestWithParam<FormatCase> {};

// Anything not negative starts with one blank, so 9.2 becomes " 9.2" and -28 stays "-28". Negative
// zero counts as zero and gets the blank as well.
TEST_P(FormatSigned, PutsABlankInPlaceOfAPlusSign)
{
    EXPECT_EQ(format_signed(static_cast<float>(GetParam().value)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatSigned,
                         testing::Values(FormatCase{"positive", 9.2, " 9.2"},
                                         FormatCase{"zero", 0.0, " 0"},
                                         FormatCase{"negative_zero_is_zero", -0.0, " 0"},
                                         FormatCase{"negative_has_no_blank", -28.0, "-28"},
                                         FormatCase{"below_one", 0.29, " 0.29"},
                                         FormatCase{"exponent_form", 1e-5, " 1E-05"}),
                         [](const auto& info) { return name_of(info); });

// The toolkit sets the process locale from the environment; a comma locale must not
// change a single digit the sheet reads or writes, also in the exponent form and for a
// number too long to read in integers, which go through the standard library's (or the
// C library's) general conversions.
TEST(NumberRulesLocale, IgnoreTheProcessLocale)
{
    // A German locale, by the name this platform's C library knows (tests/CMakeLists.txt).
    if (std::setlocale(LC_ALL, KORVANE_COMMA_LOCALE) == nullptr) {
        // A failed setlocale leaves the locale as it was, so nothing has to be restored before
        // this skip.
        GTEST_SKIP() << KORVANE_COMMA_LOCALE
                     << " is not installed here (the set-up installs locales-all)";
    }
    // The web edition's C library takes any locale name and keeps the period.
    if (std::string_view(std::localeconv()->decimal_point) != ",") {
        // The skip returns from the test at once, and the locale belongs to the whole process, so
        // it has to be put back first.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "this C library's " << KORVANE_COMMA_LOCALE << " has no decimal comma";
    }
    // These checks are all non-fatal, so a failure among them still reaches the line that restores
    // the locale.
    EXPECT_EQ(format_plain(39.5), "39.5");
    EXPECT_EQ(format_plain(117.07f), "117.07");
    EXPECT_EQ(format_plain(1.5e-5), "1.5E-05");
    EXPECT_EQ(format_plain(5e-324), "4.94065645841247E-324");
    EXPECT_EQ(read_lenient("39.5"), 39.5);
    EXPECT_EQ(read_strict("39.5"), 39.5);
    // Under the comma locale a locale-aware reading would give 39.5; the comma must end the number
    // at 39.
    EXPECT_EQ(read_lenient("39,5"), 39.0);
    EXPECT_EQ(read_strict("1.7976931348623157e308"), std::numeric_limits<double>::max());
    EXPECT_EQ(read_strict("4e-320"), 4e-320);
    // Later tests compare with snprintf, which follows the process locale and would write "0,5" if
    // the comma locale stayed set.
    std::setlocale(LC_ALL, "C");
}

}  // namespace

namespace {

// The result follows the process locale, so callers need the C locale in force. The format must
// hold exactly one floating-point conversion; a single passed as value widens to double without
// loss.
std::string printf_form(const char* format, double value)
{
    // The longest text asked for here, a sign, fifteen digits, a point and an exponent such as
    // E-308, takes 22 characters and the terminator.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// C's printf is the reference the writing rules follow; the writer's own exact integer
// rounding of the fixed form must agree with it digit for digit, at ties, at rounding
// that carries into a new digit and at the edges of the fixed form.
TEST(FormatPlainAgreesWithPrintf, OnEdgesOfRoundingAndForm)
{
    // 123456789012345.5 and 123456789012344.5 are exact ties in binary, which half-to-even
    // rounding takes to 123456789012346 and 123456789012344. The form depends on the exponent
    // after rounding: 1e15 - 0.5 carries into a sixteenth digit and is written 1E+15, although the
    // value itself is below the limit. Zero cannot join this list, because its negated copy prints
    // as "-0" in C and as "0" here.
    const double edges[] = {
        123456789012345.5,
        123456789012344.5,
        999999999999999.5,
        999999999999999.4,
        99999999999999.95,
        9.9999999999999995,
        9.999999999999995,
        0.5,
        0.00009999999999999999,
        0.0001,
        0.000099999999999,
        1e-4 * (1 + 1e-15),
        0.1,
        0.3,
        1e15 - 1,
        1e15 - 0.5,
        4.0 / 3.0,
        2.0 / 3.0,
        428837.33333333331,
        5e-5,
        1.0 / 1024,
        123.456e-7,
        7.0e14 + 0.125,
        1e14 + 0.0625,
    };
    for (const double value : edges) {
        for (const double signed_value : {value, -value}) {
            // The hexadecimal form in the message gives the exact bits, since neighbouring doubles
            // can look alike in fifteen digits.
            EXPECT_EQ(format_plain(signed_value), printf_form("%.15G", signed_value))
                << std::hexfloat << signed_value;
        }
    }
}

TEST(FormatPlainAgreesWithPrintf, OnRandomDoublesAndSingles)
{
    // A fixed seed makes a failure repeatable with the same standard library; the distributions
    // may draw differently in another one.
    std::mt19937_64 random(20261213);
    // The exponents reach past both ends of the fixed form, which covers 1e-4 up to 1e15, so both
    // forms and the changes between them are drawn.
    std::uniform_real_distribution<double> decade(-8.0, 18.0);
    // Without bounds this yields the full range of 32-bit values, which the bit patterns for
    // singles below depend on.
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        // Any magnitude around the fixed form, and numbers with few decimals as the
        // sheet writes them.
        const double any = std::pow(10.0, decade(random)) * (i % 2 == 0 ? 1 : -1);
        // The remainder is at most 9999999, so this gives 0 to 99999.99 in steps of a hundredth.
        // It can be zero but never negative zero, so it needs no filter.
        const double hundredths = static_cast<double>(bits(random) % 10000000) / 100;
        for (const double value : {any, hundredths}) {
            // Fatal, so that one wrong rule stops at its first value instead of reporting up to
            // hundreds of thousands.
            ASSERT_EQ(format_plain(value), printf_form("%.15G", value)) << std::hexfloat << value;
        }
        float single;
        const std::uint32_t pattern = bits(random);
        // Copying the bytes is the defined way to view the bits as a float. Random patterns reach
        // every exponent, including subnormals, which drawing by magnitude above does not.
        std::memcpy(&single, &pattern, sizeof single);
        // Some patterns are infinities or NaNs, which are no numbers to round. Zero is left out
        // because the pattern of negative zero is written "0" by format_plain and "-0" by printf.
        if (std::isfinite(single) && single != 0) {
            ASSERT_EQ(format_plain(single), printf_form("%.7G", single)) << std::hexfloat << single;
        }
    }
}

}  // namespace
