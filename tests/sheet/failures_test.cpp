// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet.h"
#include "sheet_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace sheet;
using sheet_testing::SheetRecorder;

// One cell and the exact text it must hold afterwards. Rows count from 0 to 11, and an empty text
// means that the cell must have been emptied.
struct CellText {
    Column column;
    int row;
    const char* text;
};

// A text that cannot be formed is no failure of the program: the step writes the empty
// text into its row's result, the operation goes on with the next row, and a full
// recalculation with its next step.
struct FailureCase {
    // Becomes part of the GoogleTest name, so only letters, digits and underscores are possible,
    // without repeats inside one list.
    const char* name;
    // Brings a new sheet into the failure. Some cases only type a text, because set_text itself
    // runs the operations bound to that control; others call the operations directly afterwards.
    std::function<void(ClubSheet&)> act;
    // The cells worth checking, usually the emptied one and a neighbour that shows how the rows
    // after it went on. It may be empty when only the weight per inch matters.
    std::vector<CellText> cells;
    // The value of the starting sheet, 120 over 41, for the cases that leave both inputs alone. It
    // is divided in double and then narrowed, because the test compares it without a tolerance.
    float grams_per_inch = static_cast<float>(120.0 / 41.0);
};

// Prints the name alone, since the std::function inside has no readable form. It must stay in this
// namespace for GoogleTest to find it.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns a fill switch off whatever its state. The toggle only flips, so without the look at the
// caption a second call would turn the switch on again.
void switch_off(ClubSheet& sheet, Button fill_switch)
{
    if (sheet.caption(fill_switch) == "ON") {
        toggle_fill_switch(sheet, fill_switch);
    }
}

// Gives one row exactly the four texts that the swing weight is computed from; the moment of
// inertia uses the first three. The other rows keep what they held, which lets a case check row 1
// as proof that the operation went on past a failed row 0.
void set_row(ClubSheet& sheet, int row, const char* length, const char* head, const char* shaft,
             const char* grip)
{
    for (const Button fill_switch :
         {Button::Command4, Button::Command5, Button::Command6, Button::Command7}) {
        // All four switches go off before the first text is typed. With a switch on, typing can
        // refill other cells, and the row would no longer hold just the texts given here.
        switch_off(sheet, fill_switch);
    }
    sheet.set_text(Column::Text1, row, length);
    sheet.set_text(Column::Text2, row, head);
    sheet.set_text(Column::Text3, row, shaft);
    sheet.set_text(Column::Text4, row, grip);
}

// True when the text contains neither "inf" nor "nan" in any mix of upper and lower case. Large
// finite results such as "1E+39" pass, and so does an empty cell.
bool holds_no_number_word(const std::string& text)
{
    std::string lower(text);
    // The parameter is an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which bytes above 0x7F would be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos;
}

// Shared by two lists of cases, so both tests below run for every case of either list.
class Failure : public testing::TestWithParam<FailureCase> {};

// Checks the state straight after the action, with no further recalculation that could fill or
// clear a cell.
TEST_P(Failure, EmptiesTheResultAndGoesOn)
{
    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    GetParam().act(sheet);
    for (const CellText& cell : GetParam().cells) {
        // Texts are compared, not numbers, so "0" and "" are different results: a weight per inch
        // of 0 gives "0", a failed step gives "".
        EXPECT_EQ(sheet.text(cell.column, cell.row), cell.text) << cell_name(cell.column, cell.row);
    }
    // An exact comparison works because the expected value is narrowed from double to float just
    // once, as a correct result must be.
    EXPECT_EQ(sheet.grams_per_inch(), GetParam().grams_per_inch);
}

// Whatever failed, the sheet stays usable: no cell shows an infinity or a NaN, and a
// second CALCULATE right after a first changes nothing.
TEST_P(Failure, LeavesASheetThatRecalculatesToRest)
{
    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    GetParam().act(sheet);
    // The first recalculation may still change cells, since an action may have run only one
    // operation or left typed texts behind.
    recalculate(sheet);
    SheetRecorder recorder;
    // The observer is attached only now, so that the recorder holds nothing but the changes of the
    // second recalculation.
    sheet.set_observer(&recorder);
    recalculate(sheet);
    EXPECT_THAT(recorder.events, testing::IsEmpty());
    // Every cell is looked at, not only those the case lists, because an infinity could have
    // travelled into a column the case does not mention.
    for (const Column column : all_columns) {
        for (int row = 0; row < row_count; ++row) {
            EXPECT_TRUE(holds_no_number_word(sheet.text(column, row))) << sheet.text(column, row);
        }
    }
}

// Many numbers here are chosen around two limits: about 3.4e38 for single precision and about
// 1.8e308 for double. For instance, a raw length of 1e-40 gives 120 / 1e-40 = 1.2e42, which is a
// fine double but too large for the single that holds the weight per inch.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    testing::Values(
        FailureCase{"empty_raw_shaft_length_gives_no_weight_per_inch",
                    [](ClubSheet& s) {
                        // An empty input reads as 0, so there is no quotient and the weight per
                        // inch becomes 0. Every shaft weight is then a length times 0, a valid "0"
                        // and not an empty text.
                        s.set_text(Input::Text9, "");
                        fill_shaft_weights(s, 1);
                    },
                    {{Column::Text3, 0, "0"}, {Column::Text3, 11, "0"}},
                    0.0f},
        FailureCase{"zero_over_zero_gives_no_weight_per_inch",
                    [](ClubSheet& s) {
                        // Typing the length first passes through 120 / 0 and then reaches 0 / 0,
                        // which would be a NaN; both must leave 0.
                        s.set_text(Input::Text9, "0");
                        s.set_text(Input::Text10, "0");
                    },
                    {},
                    0.0f},
        FailureCase{"weight_per_inch_beyond_the_single_range",
                    [](ClubSheet& s) { s.set_text(Input::Text9, "1e-40"); },
                    {},
                    0.0f},
        FailureCase{"weight_per_inch_beyond_the_double_range",
                    [](ClubSheet& s) {
                        // Here the division itself leaves the double range, as 1e300 / 1e-300
                        // would be 1e600, before any narrowing to single.
                        s.set_text(Input::Text9, "1e-300");
                        s.set_text(Input::Text10, "1e300");
                    },
                    {},
                    0.0f},
        FailureCase{
            "club_length_with_a_unit_has_no_shaft_weight",
            [](ClubSheet& s) {
                // With this switch off, the length typed into row 3 does not refill the rows
                // below, so row 4 keeps 38 and gives 38 x 2.9268 = 111.219, cut to 111.21.
                switch_off(s, Button::Command4);
                // A number with letters behind it is not read as 38, nor as 0 like an empty text:
                // the row's shaft weight cannot be formed.
                s.set_text(Column::Text1, 3, "38in");
                fill_shaft_weights(s, 1);
            },
            {{Column::Text3, 2, "114.14"}, {Column::Text3, 3, ""}, {Column::Text3, 4, "111.21"}}},
        FailureCase{"length_beyond_the_single_range",
                    [](ClubSheet& s) {
                        // 1e39 fits a double but not a single. The lengths below are formed in
                        // double, where taking off 0.5 changes nothing, while the shaft weight
                        // fails. The moment of inertia then reads the emptied shaft weight as 0
                        // and gives 1e39 squared x 229 = 2.29E+80.
                        s.set_text(Column::Text1, 0, "1e39");
                        recalculate(s);
                    },
                    {{Column::Text1, 1, "1E+39"},
                     {Column::Text1, 11, "1E+39"},
                     {Column::Text3, 0, ""},
                     {Column::Text3, 11, ""},
                     {Column::Text5, 0, ""},
                     {Column::Text6, 0, "2.29E+80"},
                     {Column::Text8, 2, "-1E+39"}}},
        // The row below reads the emptied cell as 0 and goes on from there.
        FailureCase{"length_beyond_the_double_range",
                    [](ClubSheet& s) {
                        // Row 1 cannot be formed from this text and is emptied. Row 2 gives 0 -
                        // 0.5 = -0.5, and the steps reach -3.5 in row 8, which rows 9 and up
                        // repeat. The shaft weight of row 2 is -0.5 x 2.9268 = -1.463, cut towards
                        // zero to -1.46.
                        s.set_text(Column::Text1, 0, "1e400");
                        recalculate(s);
                    },
                    {{Column::Text1, 0, "1e400"},
                     {Column::Text1, 1, ""},
                     {Column::Text1, 2, "-0.5"},
                     {Column::Text1, 8, "-3.5"},
                     {Column::Text1, 9, "-3.5"},
                     {Column::Text3, 0, ""},
                     {Column::Text3, 1, ""},
                     {Column::Text3, 2, "-1.46"},
                     {Column::Text5, 0, ""},
                     {Column::Text6, 0, ""},
                     {Column::Text6, 1, "0"}}},
        FailureCase{"head_weight_sum_beyond_the_double_range_every_other_row",
                    [](ClubSheet& s) {
                        // The sums alternate: 1.7e308 + 1e308 overflows and empties row 1, row 2
                        // starts from 0 and gets 1e308, row 3 would need 2e308 and is emptied
                        // again.
                        s.set_text(Input::Text14, "1e308");
                        s.set_text(Column::Text2, 0, "1.7e308");
                    },
                    {{Column::Text2, 1, ""},
                     {Column::Text2, 2, "1E+308"},
                     {Column::Text2, 3, ""},
                     {Column::Text2, 4, "1E+308"}}},
        // No failure at all: the largest double plus a step is the largest
        // double again, written rounded up past the range as
        // 1.79769313486232E+308, and each row below must read that back.
        FailureCase{"largest_head_weight_is_read_back_by_the_rows_below",
                    [](ClubSheet& s) { s.set_text(Column::Text2, 0, "1.7976931348623157e308"); },
                    {{Column::Text2, 1, "1.79769313486232E+308"},
                     {Column::Text2, 2, "1.79769313486232E+308"},
                     {Column::Text2, 11, "1.79769313486232E+308"}}},
        FailureCase{"empty_length_difference_with_set_start_1",
                    [](ClubSheet& s) {
                        // After cycle_set_start the butt trims of rows 0 and 1 depend on this
                        // input and come out empty, while their tip trims do not. Row 2 needs only
                        // raw length, tip trim and club length: 41 - 2 - 39 = 0.
                        s.set_text(Input::Text16, "");
                        cycle_set_start(s);
                        compute_trims(s);
                    },
                    {{Column::Text7, 0, "1"},
                     {Column::Text8, 0, ""},
                     {Column::Text7, 1, "1.5"},
                     {Column::Text8, 1, ""},
                     {Column::Text8, 2, "0"},
                     {Column::Text8, 11, "-0.5"}}},
        FailureCase{"raw_tip_trim_beyond_range_empties_tip_and_butt",
                    [](ClubSheet& s) {
                        // A tip trim that cannot be formed takes its butt trim with it, since the
                        // butt is what remains after the tip. Row 0 keeps both its texts in this
                        // set start.
                        s.set_text(Input::Text11, "1e400");
                        compute_trims(s);
                    },
                    {{Column::Text7, 0, "1"},
                     {Column::Text8, 0, "0"},
                     {Column::Text7, 2, ""},
                     {Column::Text8, 2, ""},
                     {Column::Text7, 11, ""}}},
        FailureCase{"remaining_shaft_beyond_the_single_range_empties_the_butt",
                    [](ClubSheet& s) {
                        // The weight per inch survives, because 120 / 1e39 = 1.2e-37 still fits a
                        // single. The shaft left after the tip trim is near 1e39 and does not, so
                        // only the butt is emptied.
                        s.set_text(Input::Text9, "1e39");
                        compute_trims(s);
                    },
                    {{Column::Text7, 2, "2"}, {Column::Text8, 2, ""}},
                    static_cast<float>(120.0 / 1e39)},
        FailureCase{"swing_moment_beyond_the_single_range",
                    [](ClubSheet& s) {
                        // The grip weight of 1e38 fits a single by itself; what is computed from
                        // it does not. Row 1 still gets its "D 0".
                        set_row(s, 0, "1", "0", "0", "1e38");
                        compute_swing_weights(s);
                    },
                    {{Column::Text5, 0, ""}, {Column::Text5, 1, "D 0"}}},
        // A zero length holds the first moment at 0; the head's own moment
        // about the balance point is what leaves the single range.
        FailureCase{"swing_balance_moment_beyond_the_single_range",
                    [](ClubSheet& s) {
                        set_row(s, 0, "0", "1e300", "0", "0");
                        compute_swing_weights(s);
                        // With a length of 0 the moment of inertia is 0 whatever the head weighs,
                        // so only the swing weight is lost.
                        compute_moi(s);
                    },
                    {{Column::Text5, 0, ""}, {Column::Text6, 0, "0"}}},
        FailureCase{"swing_hundredths_beyond_the_single_range",
                    [](ClubSheet& s) {
                        // A grip five times lighter than the 1e38 above must end the same way, in
                        // an empty text.
                        set_row(s, 0, "1", "0", "0", "2e37");
                        compute_swing_weights(s);
                    },
                    {{Column::Text5, 0, ""}}},
        FailureCase{"swing_value_of_70_or_more_has_no_letter",
                    [](ClubSheet& s) {
                        set_row(s, 0, "44", "240", "128", "50");
                        // An older result is put into the cell first, so the test can tell a cell
                        // that was emptied from one that was merely skipped.
                        s.set_text(Column::Text5, 0, "C 9.2");
                        compute_swing_weights(s);
                        // The moment of inertia does not depend on the swing weight: 44 x 44 x
                        // (240 + 128 / 3) = 547242.666666667.
                        compute_moi(s);
                    },
                    {{Column::Text5, 0, ""}, {Column::Text6, 0, "547242.666666667"}}},
        FailureCase{"moi_beyond_the_double_range",
                    [](ClubSheet& s) {
                        // The length is squared in double, and 1e400 is past its range although
                        // 1e200 is not. Row 1 shows that the loop went on.
                        set_row(s, 0, "1e200", "229", "120", "50");
                        compute_moi(s);
                    },
                    {{Column::Text6, 0, ""}, {Column::Text6, 1, "429848.875"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A text beyond the double range is no number even to the lenient reading: every step
// that reads it fails for its row, and the rows that follow read the emptied cell.
INSTANTIATE_TEST_SUITE_P(
    TextsBeyondTheDoubleRange, Failure,
    testing::Values(FailureCase{"raw_weight_gives_no_weight_per_inch",
                                [](ClubSheet& s) {
                                    // The unreadable raw weight leaves a weight per inch of 0, so
                                    // the shaft weights are "0", as with an empty raw length, and
                                    // not empty.
                                    s.set_text(Input::Text10, "1e400");
                                    fill_shaft_weights(s, 1);
                                },
                                {{Column::Text3, 0, "0"}, {Column::Text3, 11, "0"}},
                                0.0f},
                    // The tip trims need no raw length; each butt trim does.
                    FailureCase{"raw_length_empties_the_butt_trims",
                                [](ClubSheet& s) {
                                    s.set_text(Input::Text9, "1e400");
                                    compute_trims(s);
                                },
                                {{Column::Text7, 2, "2"},
                                 {Column::Text8, 2, ""},
                                 {Column::Text7, 11, "5.5"},
                                 {Column::Text8, 11, ""}},
                                0.0f},
                    // The wedges copy the 9 iron's empty text.
                    FailureCase{"length_step_empties_the_rows_below",
                                [](ClubSheet& s) {
                                    // Every row below needs the step, so none recovers. This
                                    // differs from an unreadable first length, where only row 1 is
                                    // emptied and row 2 starts again from 0.
                                    s.set_text(Input::Text12, "1e400");
                                    fill_club_lengths(s, 1);
                                },
                                {{Column::Text1, 0, "40"},
                                 {Column::Text1, 1, ""},
                                 {Column::Text1, 8, ""},
                                 {Column::Text1, 9, ""},
                                 {Column::Text1, 11, ""}}},
                    // As with the club lengths, the row after the emptied one reads it as 0.
                    FailureCase{"head_weight_empties_the_row_below",
                                [](ClubSheet& s) { s.set_text(Column::Text2, 0, "1e400"); },
                                {{Column::Text2, 0, "1e400"},
                                 {Column::Text2, 1, ""},
                                 {Column::Text2, 2, "7"},
                                 {Column::Text2, 11, "70"}}},
                    FailureCase{"head_step_empties_the_rows_below",
                                [](ClubSheet& s) {
                                    // As with the length step, each sum needs this text, so all
                                    // rows below row 0 stay empty.
                                    s.set_text(Input::Text14, "1e400");
                                    fill_head_weights(s, 1);
                                },
                                {{Column::Text2, 0, "229"},
                                 {Column::Text2, 1, ""},
                                 {Column::Text2, 2, ""},
                                 {Column::Text2, 11, ""}}},
                    // Going forward the 1 iron's tip trim is the raw one alone and needs
                    // no step.
                    FailureCase{"tip_trim_step_empties_tip_and_butt",
                                [](ClubSheet& s) {
                                    // The set start is changed before the step is typed. Typing
                                    // then refills the trims by itself, which is why no
                                    // compute_trims follows.
                                    cycle_set_start(s);
                                    s.set_text(Input::Text13, "1e400");
                                },
                                {{Column::Text7, 0, "1"},
                                 {Column::Text8, 0, "1.5"},
                                 {Column::Text7, 1, ""},
                                 {Column::Text8, 1, ""},
                                 {Column::Text7, 11, ""},
                                 {Column::Text8, 11, ""}}},
                    // With the trim direction off, a tip trim typed in is read back as it
                    // stands.
                    FailureCase{"typed_tip_trim_empties_its_butt",
                                [](ClubSheet& s) {
                                    cycle_trim_direction(s);
                                    // The text stays in the cell as typed; only the butt trim that
                                    // reads it is emptied, and rows 4 and 6 on either side keep
                                    // theirs.
                                    s.set_text(Column::Text7, 5, "1e400");
                                    compute_trims(s);
                                },
                                {{Column::Text7, 5, "1e400"},
                                 {Column::Text8, 5, ""},
                                 {Column::Text8, 4, "1.5"},
                                 {Column::Text8, 6, "1.5"}}},
                    FailureCase{"head_weight_leaves_no_swing_weight_or_moi",
                                [](ClubSheet& s) {
                                    // Both calculations read the head weight, so both results of
                                    // row 0 are emptied, while row 1 is computed from its own
                                    // texts.
                                    set_row(s, 0, "40", "1e400", "120", "50");
                                    compute_swing_weights(s);
                                    compute_moi(s);
                                },
                                {{Column::Text5, 0, ""},
                                 {Column::Text6, 0, ""},
                                 {Column::Text5, 1, "D 0"},
                                 {Column::Text6, 1, "429848.875"}}},
                    FailureCase{"shaft_weight_leaves_no_swing_weight_or_moi",
                                [](ClubSheet& s) {
                                    // The shaft weight also enters both calculations, unlike the
                                    // grip weight in the next case.
                                    set_row(s, 0, "40", "229", "1e400", "50");
                                    compute_swing_weights(s);
                                    compute_moi(s);
                                },
                                {{Column::Text5, 0, ""}, {Column::Text6, 0, ""}}},
                    // The moment of inertia leaves the grip out.
                    FailureCase{"grip_weight_leaves_no_swing_weight",
                                [](ClubSheet& s) {
                                    // 40 x 40 x (229 + 120 / 3) = 1600 x 269 = 430400, so the
                                    // moment of inertia comes out in full beside the emptied swing
                                    // weight.
                                    set_row(s, 0, "40", "229", "120", "1e400");
                                    compute_swing_weights(s);
                                    compute_moi(s);
                                },
                                {{Column::Text5, 0, ""}, {Column::Text6, 0, "430400"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
