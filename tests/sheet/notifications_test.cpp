// SPDX-License-Identifier: GPL-3.0-or-later
#include "nesting_depth.h"
#include "sheet.h"
#include "sheet_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace sheet;
using sheet_testing::SheetRecorder;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

class Notifications : public testing::Test {
protected:
    void SetUp() override { sheet.set_observer(&recorder); }

    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    SheetRecorder recorder;
};

TEST_F(Notifications, WritingTheSameTextRaisesNothing)
{
    sheet.set_text(Column::Text1, 0, "40");
    sheet.set_text(Input::Text9, "41");
    sheet.set_caption(Button::Command4, "ON");
    EXPECT_THAT(recorder.events, IsEmpty());
}

TEST_F(Notifications, TagsRaiseNothingAndRunNothing)
{
    sheet.set_tag(Button::Command3, "2");
    sheet.set_tag(Button::Command1, "1");
    EXPECT_THAT(recorder.events, IsEmpty());
    EXPECT_EQ(sheet.text(Column::Text7, 0), "1");
}

// A caption raises its notification but runs nothing: a switch set OFF this way leaves
// the fill to its next run.
TEST_F(Notifications, CaptionIsShownButRunsNothing)
{
    sheet.set_caption(Button::Command4, "OFF");
    sheet.set_caption(Button::Command4, "ON");
    EXPECT_THAT(recorder.events, ElementsAre("Command4:OFF", "Command4:ON"));
}

TEST_F(Notifications, ObserverCanBeRemoved)
{
    sheet.set_observer(nullptr);
    sheet.set_text(Column::Text1, 0, "41");
    EXPECT_THAT(recorder.events, IsEmpty());
    EXPECT_EQ(sheet.text(Column::Text1, 11), "37");
}

TEST_F(Notifications, RowsOutsideTheSheetHoldNothing)
{
    sheet.set_text(Column::Text1, 12, "41");
    sheet.set_text(Column::Text1, -1, "41");
    EXPECT_THAT(recorder.events, IsEmpty());
    EXPECT_EQ(sheet.text(Column::Text1, 12), "");
    EXPECT_EQ(sheet.text(Column::Text2, -1), "");
}

// What one edit reports, in order: the edited box first, then every write of the
// operation bound to it, each raised inside the write that made it.
struct EditCase {
    const char* name;
    std::function<void(ClubSheet&)> edit;
    std::vector<std::string> events;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditRuns : public testing::TestWithParam<EditCase> {};

TEST_P(EditRuns, TheBoundOperationOnce)
{
    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    SheetRecorder recorder;
    sheet.set_observer(&recorder);
    GetParam().edit(sheet);
    EXPECT_THAT(recorder.events, ElementsAreArray(GetParam().events));
}

// The nested passes of a fill leave every row as one pass would: each cell changes
// once, top to bottom, and the wedges copy the 9 iron from the lob wedge up.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditRuns,
    testing::Values(
        EditCase{"club_length_of_row_0_refills_the_column",
                 [](ClubSheet& s) { s.set_text(Column::Text1, 0, "41"); },
                 {"Text1[0]=41", "Text1[1]=40.5", "Text1[2]=40", "Text1[3]=39.5", "Text1[4]=39",
                  "Text1[5]=38.5", "Text1[6]=38", "Text1[7]=37.5", "Text1[8]=37", "Text1[11]=37",
                  "Text1[10]=37", "Text1[9]=37"}},
        EditCase{"club_length_of_a_lower_row_is_replaced_at_once",
                 [](ClubSheet& s) { s.set_text(Column::Text1, 5, "30"); },
                 {"Text1[5]=30", "Text1[5]=37.5"}},
        EditCase{"head_weight_of_row_5_is_replaced_after_the_first_fill",
                 [](ClubSheet& s) { s.set_text(Column::Text2, 5, "2"); },
                 {"Text2[5]=2", "Text2[2]=243", "Text2[3]=250", "Text2[4]=257", "Text2[5]=264",
                  "Text2[6]=271", "Text2[7]=278", "Text2[8]=285", "Text2[9]=292", "Text2[10]=299",
                  "Text2[11]=306"}},
        EditCase{"grip_of_row_0_is_copied_down",
                 [](ClubSheet& s) { s.set_text(Column::Text4, 0, "52"); },
                 {"Text4[0]=52", "Text4[1]=52", "Text4[2]=52", "Text4[3]=52", "Text4[4]=52",
                  "Text4[5]=52", "Text4[6]=52", "Text4[7]=52", "Text4[8]=52", "Text4[9]=52",
                  "Text4[10]=52", "Text4[11]=52"}},
        EditCase{"grip_input_fills_row_0_which_copies_itself_down",
                 [](ClubSheet& s) { s.set_text(Input::Text15, "48g"); },
                 {"Text15=48g", "Text4[0]=48g", "Text4[1]=48g", "Text4[2]=48g", "Text4[3]=48g",
                  "Text4[4]=48g", "Text4[5]=48g", "Text4[6]=48g", "Text4[7]=48g", "Text4[8]=48g",
                  "Text4[9]=48g", "Text4[10]=48g", "Text4[11]=48g"}},
        EditCase{"tip_trim_step_recomputes_the_trims_from_the_3_iron",
                 [](ClubSheet& s) { s.set_text(Input::Text13, "1"); },
                 // The 4 iron's butt trim comes out as the 0 it already holds.
                 {"Text13=1",     "Text7[2]=3",     "Text8[2]=0.5", "Text7[3]=4",
                  "Text7[4]=5",   "Text8[4]=-0.5",  "Text7[5]=6",   "Text8[5]=-1",
                  "Text7[6]=7",   "Text8[6]=-1.5",  "Text7[7]=8",   "Text8[7]=-2",
                  "Text7[8]=9",   "Text8[8]=-2.5",  "Text7[9]=10",  "Text8[9]=-3.5",
                  "Text7[10]=10", "Text8[10]=-3.5", "Text7[11]=10", "Text8[11]=-3.5"}},
        EditCase{"result_cells_run_nothing",
                 [](ClubSheet& s) {
                     s.set_text(Column::Text5, 3, "x");
                     s.set_text(Column::Text6, 3, "x");
                     s.set_text(Column::Text7, 3, "x");
                     s.set_text(Column::Text8, 3, "x");
                 },
                 {"Text5[3]=x", "Text6[3]=x", "Text7[3]=x", "Text8[3]=x"}},
        EditCase{"steps_and_length_difference_run_nothing",
                 [](ClubSheet& s) {
                     s.set_text(Input::Text11, "2");
                     s.set_text(Input::Text12, ".25");
                     s.set_text(Input::Text14, "8");
                     s.set_text(Input::Text16, "2");
                 },
                 {"Text11=2", "Text12=.25", "Text14=8", "Text16=2"}},
        EditCase{"raw_shaft_changes_only_the_weight_per_inch",
                 [](ClubSheet& s) {
                     s.set_text(Input::Text9, "40");
                     s.set_text(Input::Text10, "100");
                 },
                 {"Text9=40", "Text10=100"}},
        EditCase{"select_all_then_3_then_8_fills_twice",
                 [](ClubSheet& s) {
                     s.set_text(Column::Text1, 0, "3");
                     s.set_text(Column::Text1, 0, "38");
                 },
                 {"Text1[0]=3",  "Text1[1]=2.5",  "Text1[2]=2",   "Text1[3]=1.5",
                  "Text1[4]=1",  "Text1[5]=0.5",  "Text1[6]=0",   "Text1[7]=-0.5",
                  "Text1[8]=-1", "Text1[11]=-1",  "Text1[10]=-1", "Text1[9]=-1",
                  "Text1[0]=38", "Text1[1]=37.5", "Text1[2]=37",  "Text1[3]=36.5",
                  "Text1[4]=36", "Text1[5]=35.5", "Text1[6]=35",  "Text1[7]=34.5",
                  "Text1[8]=34", "Text1[11]=34",  "Text1[10]=34", "Text1[9]=34"}},
        EditCase{"switch_turned_on_refills_its_column",
                 [](ClubSheet& s) {
                     toggle_fill_switch(s, Button::Command6);
                     s.set_text(Column::Text2, 11, "1");
                     toggle_fill_switch(s, Button::Command6);
                 },
                 {"Command6:OFF", "Text2[11]=1", "Command6:ON", "Text2[2]=243", "Text2[3]=250",
                  "Text2[4]=257", "Text2[5]=264", "Text2[6]=271", "Text2[7]=278", "Text2[8]=285",
                  "Text2[9]=292", "Text2[10]=299", "Text2[11]=306"}},
        EditCase{"buttons_that_are_no_switch_do_not_toggle",
                 [](ClubSheet& s) {
                     toggle_fill_switch(s, Button::Command1);
                     toggle_fill_switch(s, Button::Command2);
                     toggle_fill_switch(s, Button::Command3);
                 },
                 {}},
        EditCase{"numbers_written_outside_the_sheet_raise_nothing",
                 [](ClubSheet& s) {
                     s.set_number(Column::Text1, 12, 41.0);
                     s.set_number(Column::Text1, -1, 41.0f);
                 },
                 {}},
        // The same bits written as a single and then as a double are two texts: seven
        // digits, then fifteen.
        EditCase{"same_number_as_single_then_double_is_written_again",
                 [](ClubSheet& s) {
                     s.set_number(Column::Text6, 0, 0.1f);
                     s.set_number(Column::Text6, 0, static_cast<double>(0.1f));
                 },
                 {"Text6[0]=0.1", "Text6[0]=0.100000001490116"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Inside each notification the cell already holds its new text, and the write has
// not returned yet: an outer pass sees what the nested pass wrote.
TEST(NestedNotifications, RunInsideTheWriteThatRaisedThem)
{
    struct DepthProbe : SheetObserver {
        explicit DepthProbe(ClubSheet& s) : sheet(s) {}
        void cell_changed(Column column, int row, std::string_view text) override
        {
            EXPECT_EQ(sheet.text(column, row), text);
            // When row r changes, the rows below it still hold their old texts: the
            // nested pass that fills them starts after this notification.
            if (column == Column::Text1 && row >= 1 && row < 8) {
                below_when_changed.push_back(sheet.text(Column::Text1, row + 1));
            }
        }
        void input_changed(Input, std::string_view) override {}
        void caption_changed(Button, std::string_view) override {}

        ClubSheet& sheet;
        std::vector<std::string> below_when_changed;
    };
    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    DepthProbe probe(sheet);
    sheet.set_observer(&probe);
    sheet.set_text(Column::Text1, 0, "50");
    EXPECT_THAT(probe.below_when_changed,
                ElementsAre("39", "38.5", "38", "37.5", "37", "36.5", "36"));
    EXPECT_EQ(sheet.text(Column::Text1, 9), "46");
}

// The counter the fuzz target checks the nesting bound with: the 1 iron's new length
// reruns the length fill inside each of the eleven rows it changes, and the sheet ends
// as one built with the program's own bindings does.
TEST(NestedNotifications, AreCountedByTheNestingCounter)
{
    NestingCounter counter;
    ClubSheet counted{counter};
    ProgramBindings bindings;
    ClubSheet plain{bindings};
    SheetRecorder counted_events;
    SheetRecorder plain_events;
    counted.set_observer(&counted_events);
    plain.set_observer(&plain_events);
    counted.set_text(Column::Text1, 0, "50");
    plain.set_text(Column::Text1, 0, "50");

    EXPECT_EQ(counted_events.events, plain_events.events);
    EXPECT_EQ(counter.deepest(Operation::fill_club_lengths), 12);
    EXPECT_EQ(counter.depth(Operation::fill_club_lengths), 0);
    EXPECT_EQ(counter.deepest(Operation::fill_shaft_weights), 0);
    counter.reset_deepest();
    EXPECT_EQ(counter.deepest(Operation::fill_club_lengths), 0);
}

TEST(Defaults, LabelsNameRowsColumnsAndInputs)
{
    EXPECT_EQ(ClubSheet::row_label(0), "1 IRON");
    EXPECT_EQ(ClubSheet::row_label(9), "WEDGE");
    EXPECT_EQ(ClubSheet::row_label(11), "LOB WEDGE");
    EXPECT_EQ(ClubSheet::row_label(12), "");
    EXPECT_EQ(ClubSheet::column_header(Column::Text6), "MOI");
    EXPECT_EQ(ClubSheet::input_label(Input::Text16), "CLUB LENGTH- SHAFT LENGTH DIFFERENCE ");
}

// The weight per inch of the default raw shaft is there from the start, so the first
// shaft weight fill writes real weights.
TEST(Defaults, WeightPerInchOfTheDefaultRawShaft)
{
    ProgramBindings bindings;
    ClubSheet sheet{bindings};
    EXPECT_EQ(sheet.grams_per_inch(), static_cast<float>(120.0 / 41.0));
    EXPECT_EQ(sheet.temp(), 0.0f);
    sheet.set_text(Column::Text3, 0, "1");
    EXPECT_EQ(sheet.text(Column::Text3, 0), "117.07");
    EXPECT_EQ(sheet.text(Column::Text3, 11), "105.36");
}

}  // namespace
