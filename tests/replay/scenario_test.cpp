// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// What one run of a scenario text left behind: the returned status and the two output streams
// copied into strings. The tests expect status 0 when every line ran and held, 1 after a failed
// expectation and 2 when a line is malformed.
struct Replayed {
    int status;
    std::string out;
    std::string errors;
};

constexpr std::string_view source = "scenario.txt";

// Runs `text` through scenario::replay with string streams in place of the program's output and
// error output. The tests count on each call meeting the same starting sheet: a first line that
// reads Text1[0] finds "40" there, whatever an earlier call has set.
Replayed replay(const std::string& text, std::string_view name = source)
{
    std::ostringstream out;
    std::ostringstream errors;
    // The qualified name is needed, since a plain replay would find this helper itself. The status
    // is taken in a statement of its own, so both streams are complete before their strings are
    // copied out.
    const int status = scenario::replay(text, name, out, errors);
    return {status, out.str(), errors.str()};
}

// One scenario line and a name for it, shared by the accepted and the refused lines. The name
// becomes part of the GoogleTest name, so it may hold only letters, digits and underscores and
// must be unique within its list. `line` has no line feed; the tests add it.
struct LineCase {
    const char* name;
    std::string line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. It prints the name alone, which keeps the control bytes and broken UTF-8 of some lines
// out of the test report.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Lines that must be accepted and must also succeed when run as the only line of a file.
class WellFormedLine : public testing::TestWithParam<LineCase> {};

// Status 0 asks for more than correct syntax: an expect line must also find its value, so those
// cases hold texts and numbers of the starting sheet.
TEST_P(WellFormedLine, Runs)
{
    const Replayed replayed = replay(GetParam().line + "\n");
    EXPECT_EQ(replayed.status, 0) << replayed.errors;
}

// The two numbered rows are the ends of the signed 16-bit range, -32768 and 32767; their
// neighbours just outside stand among the malformed lines. An operation that takes no row still
// accepts one, as "call recalculate 5" shows. The 2.92682934 is 120 / 41 in single precision,
// written with nine significant digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WellFormedLine,
    testing::Values(LineCase{"comment", "# set nothing"}, LineCase{"blanks_and_tabs_only", " \t "},
                    LineCase{"set_cell", R"(set Text8[11] "x")"},
                    LineCase{"set_input", R"(set Text16 "")"},
                    LineCase{"caption", R"(caption Command7 "OFF")"},
                    LineCase{"tag", R"(tag Command2 "\u00e9")"},
                    LineCase{"click", "click Command1"},
                    LineCase{"call_without_row", "call compute_trims"},
                    LineCase{"call_with_lowest_row", "call fill_club_lengths -32768"},
                    LineCase{"call_with_highest_row", "call fill_head_weights 32767"},
                    LineCase{"row_given_to_an_operation_without_one", "call recalculate 5"},
                    LineCase{"toggle_a_switch", "call toggle_fill_switch Command7"},
                    LineCase{"expect_cell", R"(expect Text1[0] "40")"},
                    LineCase{"expect_input", R"(expect Text12 ".5")"},
                    LineCase{"expect_button", R"(expect Command2 "CALCULATE" "")"},
                    LineCase{"expect_grams_per_inch", "expect grams_per_inch 2.92682934"},
                    LineCase{"dump", "dump"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines that must be refused before the replay starts, each tried as the second line of a file
// whose first line is valid.
class MalformedLine : public testing::TestWithParam<LineCase> {};

// A malformed line anywhere stops the whole file before it runs: the dump on the first
// line prints nothing.
TEST_P(MalformedLine, StopsTheFileBeforeAnythingRuns)
{
    // The valid dump in front does two jobs: its missing output shows that nothing ran, and it
    // makes the line under test number 2, so a wrong line count shows as well.
    const Replayed replayed = replay("dump\n" + GetParam().line + "\n");
    EXPECT_EQ(replayed.status, 2);
    EXPECT_EQ(replayed.out, "");
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // errors start with the prefix. The wording after it is left to the Messages tests.
    EXPECT_EQ(replayed.errors.rfind("sheet_replay: scenario.txt: line 2: ", 0), 0u)
        << replayed.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLine,
    testing::Values(LineCase{"unknown_command", "press Command1"},
                    LineCase{"command_in_upper_case", "DUMP"}, LineCase{"leading_blank", " dump"},
                    LineCase{"trailing_blank", "dump "},
                    LineCase{"carriage_return_at_the_end", "dump\r"},
                    LineCase{"argument_after_dump", "dump all"},
                    LineCase{"two_blanks_between_fields", R"(set  Text1[0] "40")"},
                    LineCase{"tab_between_fields", "set\tText1[0] \"40\""},
                    LineCase{"missing_text", "set Text1[0]"},
                    LineCase{"unquoted_text", "set Text1[0] 40"},
                    LineCase{"text_after_the_literal", R"(set Text1[0] "40" "41")"},
                    LineCase{"row_12", R"(set Text1[12] "40")"},
                    LineCase{"row_with_leading_zero", R"(set Text1[01] "40")"},
                    LineCase{"negative_row", R"(set Text1[-1] "40")"},
                    LineCase{"input_with_a_row", R"(set Text9[0] "40")"},
                    LineCase{"column_without_a_row", R"(set Text1 "40")"},
                    LineCase{"text_box_17", R"(set Text17 "40")"},
                    LineCase{"lower_case_box", R"(set text1[0] "40")"},
                    LineCase{"button_8", "click Command8"}, LineCase{"button_0", "click Command0"},
                    LineCase{"caption_of_a_text_box", R"(caption Text9 "x")"},
                    LineCase{"unknown_operation", "call fill_everything"},
                    LineCase{"call_without_operation", "call"},
                    LineCase{"row_above_16_bits", "call fill_club_lengths 32768"},
                    LineCase{"row_below_16_bits", "call fill_club_lengths -32769"},
                    LineCase{"row_with_plus_sign", "call fill_club_lengths +1"},
                    LineCase{"row_with_fraction", "call fill_club_lengths 1.5"},
                    LineCase{"row_of_many_digits", "call fill_club_lengths 99999999999999999999"},
                    LineCase{"toggle_without_switch", "call toggle_fill_switch"},
                    LineCase{"toggle_of_a_selector", "call toggle_fill_switch Command3"},
                    LineCase{"toggle_with_a_row", "call toggle_fill_switch Command4 1"},
                    LineCase{"two_rows", "call fill_club_lengths 1 2"},
                    LineCase{"expect_button_without_tag", R"(expect Command1 "CALCULATE")"},
                    LineCase{"expect_without_value", "expect grams_per_inch"},
                    LineCase{"expect_value_with_blank", "expect grams_per_inch 2.9 x"},
                    LineCase{"expect_unknown_target", R"(expect temp "0")"},
                    LineCase{"bad_escape", R"(set Text1[0] "\q")"},
                    LineCase{"lone_surrogate", R"(set Text1[0] "\ud800")"},
                    LineCase{"invalid_utf8", "set Text1[0] \"\xFF\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every message is one line, "sheet_replay: FILE: line N: ...", with the file named as
// the command line gave it. A byte that is not printable UTF-8, in the file's name or in
// what the line holds, is written as an escape; printable characters stand as they are.
struct MessageCase {
    // Names the case in the test report, under the same rules as LineCase::name.
    const char* name;
    std::string file_name;
    // The whole file with its line ends, unlike LineCase::line, because some cases are about the
    // line end itself.
    std::string text;
    std::string errors;  // all that replay says
};

// Prints the name only, as the texts and file names here hold bytes that would garble the report.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Cases that compare the complete error output, byte for byte, where the malformed lines above are
// checked for their prefix alone.
class Messages : public testing::TestWithParam<MessageCase> {};

// The status is only required to be non-zero because the list mixes malformed lines, which give 2,
// with a failed expectation, which gives 1.
TEST_P(Messages, AreOnePrintableLineEachNamingTheFile)
{
    const Replayed replayed = replay(GetParam().text, GetParam().file_name);
    EXPECT_NE(replayed.status, 0);
    EXPECT_EQ(replayed.errors, GetParam().errors);
}

// The fixed tail of the message for an unknown command, with its line feed, so that
// unknown_command() yields the whole error output.
const std::string expected_commands = "; expected set, caption, tag, click, call, expect or dump\n";

std::string unknown_command(const std::string& shown)
{
    return "sheet_replay: f.txt: line 1: unknown command '" + shown + "'" + expected_commands;
}

// A command word ends at a blank but not at a tab, so "set\tText1[0]" is reported as one word.
// U+0085, U+2028 and U+202E are valid UTF-8 yet not printable, and each of their bytes is escaped;
// a stray 0x80 is escaped alone and the é behind it stands. In the last case U+0001 appears in
// JSON's form, while 0x7F, which JSON leaves as it is, becomes \x7f. Some literals are split after
// a hex escape because the d of "dump" would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Messages,
    testing::Values(
        MessageCase{"crlf_line_end", "f.txt", "dump\r\n",
                    "sheet_replay: f.txt: line 1: ends in a carriage return (a CRLF line end?); "
                    "lines end in a line feed alone\n"},
        MessageCase{"crlf_after_a_comment", "f.txt", "# comment\r\n\r\n",
                    "sheet_replay: f.txt: line 2: ends in a carriage return (a CRLF line end?); "
                    "lines end in a line feed alone\n"},
        MessageCase{"byte_order_mark", "f.txt",
                    "\xEF\xBB\xBF"
                    "dump\n",
                    "sheet_replay: f.txt: line 1: starts with a UTF-8 byte order mark (EF BB BF), "
                    "which a scenario file must not have\n"},
        MessageCase{"each_malformed_line_on_a_line_of_its_own", "f.txt",
                    "set Text1[0] 40\nclick Command9\n",
                    "sheet_replay: f.txt: line 1: expected a text in double quotes\n"
                    "sheet_replay: f.txt: line 2: unknown button 'Command9'; expected Command1 to "
                    "Command7\n"},
        MessageCase{"carriage_return_inside_a_line", "f.txt", "dump\r x\n",
                    unknown_command(R"(dump\r)")},
        MessageCase{"tab_inside_a_word", "f.txt", "set\tText1[0] \"40\"\n",
                    unknown_command(R"(set\tText1[0])")},
        MessageCase{"escape_byte", "f.txt", "du\x1bmp\n", unknown_command(R"(du\x1bmp)")},
        MessageCase{"other_control_byte", "f.txt", "du\x01mp\n", unknown_command(R"(du\x01mp)")},
        MessageCase{"delete_byte", "f.txt", "du\x7Fmp\n", unknown_command(R"(du\x7fmp)")},
        MessageCase{"byte_that_is_no_utf8", "f.txt",
                    "\xFF"
                    "dump\n",
                    unknown_command(R"(\xffdump)")},
        MessageCase{"sequence_cut_short_by_the_line_end", "f.txt", "dump\xC3\n",
                    unknown_command(R"(dump\xc3)")},
        MessageCase{"stray_continuation_byte_before_a_character", "f.txt", "\x80\xC3\xA9\n",
                    unknown_command("\\x80\xC3\xA9")},
        MessageCase{"c1_control", "f.txt", "dump\xC2\x85\n", unknown_command(R"(dump\xc2\x85)")},
        MessageCase{"line_separator", "f.txt", "dump\xE2\x80\xA8\n",
                    unknown_command(R"(dump\xe2\x80\xa8)")},
        MessageCase{"right_to_left_override", "f.txt",
                    "\xE2\x80\xAE"
                    "pmud\n",
                    unknown_command(R"(\xe2\x80\xaepmud)")},
        MessageCase{"printable_characters_and_backslashes_stand", "f.txt", "d\xC3\xBCmp\\\n",
                    unknown_command("d\xC3\xBCmp\\")},
        MessageCase{
            "line_feed_in_the_file_name", "two\nlines.txt", "dump x\n",
            "sheet_replay: two\\nlines.txt: line 1: unexpected ' x' after the last field\n"},
        MessageCase{"file_name_that_is_no_utf8", "\xFE.txt", "dump x\n",
                    "sheet_replay: \\xfe.txt: line 1: unexpected ' x' after the last field\n"},
        MessageCase{"failed_expectation", "f.txt", "expect Text1[0] \"4\\u0001\\u007f\"\n",
                    "sheet_replay: f.txt: line 1: expected Text1[0] \"4\\u0001\\x7f\", found "
                    "\"40\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, ReportsEveryMalformedLineWithItsNumber)
{
    const Replayed replayed = replay("dump\nbad one\n\n# fine\nclick Command9\ndump");
    EXPECT_EQ(replayed.status, 2);
    EXPECT_EQ(replayed.out, "");
    EXPECT_NE(replayed.errors.find("line 2: "), std::string::npos);
    EXPECT_NE(replayed.errors.find("line 5: "), std::string::npos);
    EXPECT_EQ(replayed.errors.find("line 6"), std::string::npos);
}

// Every line runs even after a failed expectation; each failure names its line, what
// was expected and what was found.
TEST(Replay, GoesOnAfterAFailedExpectation)
{
    const Replayed replayed = replay("expect Text1[0] \"41\"\n"
                                     "set Text1[0] \"41\"\n"
                                     "expect Text1[1] \"40.5\"\n"
                                     "expect Command4 \"OFF\" \"\"\n"
                                     "expect grams_per_inch 3\n");
    // 1 tells a file that ran and found differences from one that was refused, which gives 2.
    EXPECT_EQ(replayed.status, 1);
    EXPECT_EQ(replayed.out, "");
    EXPECT_EQ(replayed.errors,
              "sheet_replay: scenario.txt: line 1: expected Text1[0] \"41\", found \"40\"\n"
              "sheet_replay: scenario.txt: line 4: expected Command4 \"OFF\" \"\", found \"ON\" "
              "\"\"\n"
              "sheet_replay: scenario.txt: line 5: expected grams_per_inch 3, found 2.92682934\n");
}

TEST(Replay, LastLineNeedsNoLineFeed)
{
    // The expect line is closed by the end of the text. Refusing it or reading its value wrongly
    // would make the status non-zero.
    const Replayed replayed = replay("set Text12 \".25\"\nexpect Text12 \".25\"");
    EXPECT_EQ(replayed.status, 0) << replayed.errors;
}

TEST(Replay, EmptyFileRunsNothing)
{
    const Replayed replayed = replay("");
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.out, "");
}

// Cells hold any UTF-8, control characters included; the dump writes them as JSON.
TEST(Replay, DumpEscapesWhatACellHolds)
{
    const Replayed replayed = replay("set Text5[0] \"a\\\"\\\\\\n\\u0001\\u00e9\"\ndump\n");
    ASSERT_EQ(replayed.status, 0) << replayed.errors;
    // The line feeds at both ends make the match cover a whole line of the dump. The control
    // characters return as escapes and é as its two UTF-8 bytes.
    EXPECT_NE(replayed.out.find("\nText5[0] \"a\\\"\\\\\\n\\u0001\xC3\xA9\"\n"), std::string::npos)
        << replayed.out;
}

TEST(Replay, ExpectGramsPerInchComparesTheDumpedText)
{
    // Zero over zero has no quotient, and the weight per inch is then 0.
    EXPECT_EQ(replay("set Text9 \"0\"\nset Text10 \"0\"\nexpect grams_per_inch 0\n").status, 0);
    // -0 divided by the starting length is a negative zero. A comparison of numbers would not tell
    // it from 0; the comparison of texts asks for the sign.
    EXPECT_EQ(replay("set Text10 \"-0\"\nexpect grams_per_inch -0\n").status, 0);
    // 1e-5 has no exact single value; the nearest one, written with nine significant digits, is
    // 9.99999975e-06, and that is the text to be given.
    EXPECT_EQ(replay("set Text9 \"1\"\nset Text10 \"1e-5\"\nexpect grams_per_inch 9.99999975e-06\n")
                  .status,
              0);
}

}  // namespace
