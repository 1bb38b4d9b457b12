// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using text_formats::read_json_string;
using text_formats::write_json_string;

// One row of the tables below: a JSON literal with its quotes, and the bytes it stands for. Which
// field is the input and which the expected result depends on the suite.
struct JsonCase {
    // Becomes part of the test's name through the lambda at the end of each table, so it must hold
    // just letters, digits and underscores and be unique within its table.
    const char* name;
    std::string literal;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// JsonCase. A failure then names the case instead of dumping the struct's bytes.
void PrintTo(const JsonCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadJsonString : public testing::TestWithParam<JsonCase> {};

TEST_P(ReadJsonString, DecodesTheLiteral)
{
    // The text after the literal checks that reading stops at the closing quote: the empty case
    // passes "" followed by five more characters, and the length must come out as 2, not 7.
    const text_formats::JsonString read = read_json_string(GetParam().literal + " rest");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value, GetParam().text);
    EXPECT_EQ(read.length, GetParam().literal.size());
}

// nul_escape gives its length because a plain C string would end at the zero byte. surrogate_pair
// joins two escapes into one code point, 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which takes
// four bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadJsonString,
    testing::Values(JsonCase{"empty", R"("")", ""}, JsonCase{"plain", R"("39.5")", "39.5"},
                    JsonCase{"single_blank", R"(" ")", " "},
                    JsonCase{"quote_and_backslash", R"("a\"b\\c")", "a\"b\\c"},
                    JsonCase{"solidus", R"("\/")", "/"},
                    JsonCase{"control_escapes", R"("\b\f\n\r\t")", "\b\f\n\r\t"},
                    JsonCase{"nul_escape", R"("a\u0000b")", std::string("a\0b", 3)},
                    JsonCase{"upper_case_hex", R"("\u00E9")", "\xC3\xA9"},
                    JsonCase{"three_byte_escape", R"("\u20ac")", "\xE2\x82\xAC"},
                    JsonCase{"surrogate_pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
                    JsonCase{"raw_utf8", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
                             "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    JsonCase{"delete_is_allowed_raw", "\"\x7F\"", "\x7F"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadJsonStringRejects : public testing::TestWithParam<JsonCase> {};

TEST_P(ReadJsonStringRejects, AsMalformed)
{
    // Nothing is appended here, so an unclosed literal runs into the end of the input.
    const text_formats::JsonString read = read_json_string(GetParam().literal);
    EXPECT_FALSE(read.ok);
    // A rejection has to carry a message, since the other suites print it when a read fails.
    EXPECT_FALSE(read.error.empty());
}

// The text field is not read by this suite. Among the UTF-8 rows, C0 AF spells a solidus in two
// bytes where one is enough, ED A0 80 spells the surrogate U+D800, and F4 90 80 80 spells
// 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(Cases, ReadJsonStringRejects,
                         testing::Values(JsonCase{"no_opening_quote", "40", ""},
                                         JsonCase{"single_quotes", "'40'", ""},
                                         JsonCase{"no_closing_quote", R"("40)", ""},
                                         JsonCase{"escaped_closing_quote", R"("40\")", ""},
                                         JsonCase{"raw_tab", "\"\t\"", ""},
                                         JsonCase{"raw_carriage_return", "\"\r\"", ""},
                                         JsonCase{"unknown_escape", R"("\x41")", ""},
                                         JsonCase{"short_unicode_escape", R"("\u41")", ""},
                                         JsonCase{"non_hex_unicode_escape", R"("\u00g1")", ""},
                                         JsonCase{"lone_high_surrogate", R"("\ud83d")", ""},
                                         JsonCase{"high_surrogate_then_letter", R"("\ud83dx")", ""},
                                         JsonCase{"two_high_surrogates", R"("\ud83d\ud83d")", ""},
                                         JsonCase{"lone_low_surrogate", R"("\ude00")", ""},
                                         JsonCase{"invalid_utf8_byte", "\"\xFF\"", ""},
                                         JsonCase{"truncated_utf8", "\"\xC3\"", ""},
                                         JsonCase{"overlong_utf8", "\"\xC0\xAF\"", ""},
                                         JsonCase{"encoded_surrogate", "\"\xED\xA0\x80\"", ""},
                                         JsonCase{"beyond_unicode", "\"\xF4\x90\x80\x80\"", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class WriteJsonString : public testing::TestWithParam<JsonCase> {};

// Compares the exact spelling, so a valid but different escape, such as upper-case hex digits,
// fails.
TEST_P(WriteJsonString, EscapesOnlyWhatJsonMust)
{
    EXPECT_EQ(write_json_string(GetParam().text), GetParam().literal);
}

// Checks the writer against the reader without using the expected literal.
TEST_P(WriteJsonString, ReadsBackAsTheSameText)
{
    const text_formats::JsonString read = read_json_string(write_json_string(GetParam().text));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value, GetParam().text);
}

// Not a mirror of the reading table: the reader accepts an escaped solidus, but the writer must
// leave it bare. The explicit length 3 keeps the leading zero byte in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteJsonString,
    testing::Values(JsonCase{"plain", R"("C 9.2")", "C 9.2"},
                    JsonCase{"quote_and_backslash", R"("a\"b\\c")", "a\"b\\c"},
                    JsonCase{"short_escapes", R"("\b\f\n\r\t")", "\b\f\n\r\t"},
                    JsonCase{"other_controls_as_lower_case_hex", R"("\u0000\u001f\u000b")",
                             std::string("\0\x1F\x0B", 3)},
                    JsonCase{"solidus_and_delete_as_themselves", "\"/\x7F\"", "/\x7F"},
                    JsonCase{"utf8_as_itself", "\"\xE2\x82\xAC\"", "\xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
