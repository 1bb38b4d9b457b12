// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: what each edit and click does to the sheet
// and to the boxes. Its layout and tab order are main_window_layout_test.cpp's.

#include "window_fixture.h"

#include <QAction>
#include <QMenuBar>
#include <QtTest>

#include <clocale>
#include <cstdlib>
#include <cstring>

using sheet::Button;
using sheet::Column;

namespace {

// The first character replaces the selection, so the box does not pass through an empty text. Each
// character is an edit of its own: typing 45 hands over 4 and then 45.
void type_over_selection(QWidget* box, const QString& text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

}  // namespace

// Each test opens a ShownWindow of its own and so starts from the default sheet. Most act on the
// window through key and mouse events, then read the sheet and the boxes separately, and
// expect_window_shows_sheet() checks that the two agree.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The toolkit makes the environment's locale the C library's at start on Linux,
        // not on Windows; there the test does it, so that the comma locale the test list
        // asks for is the process locale on both.
        if constexpr (!KORVANE_TOOLKIT_SETS_PROCESS_LOCALE) {
            std::setlocale(LC_ALL, "");
        }
        gui::apply_application_look();
    }

    void start_shows_the_defaults_and_runs_nothing();

    void each_keystroke_is_a_whole_update();
    void deleting_the_whole_text_hands_over_the_empty_text();
    void a_filled_cell_being_typed_in_keeps_its_caret();
    void non_driving_cells_change_only_themselves_data();
    void non_driving_cells_change_only_themselves();
    void buttons_data();
    void buttons();
    void a_long_number_shows_its_beginning();
    void the_locale_never_reaches_the_numbers();

    void about_leaves_the_sheet_alone_and_edits_still_work();
};

// The yardstick is a second sheet that no window has touched. Had opening the window run a
// calculation, the texts or the two values compared after them could differ from it.
void MainWindowTest::start_shows_the_defaults_and_runs_nothing()
{
    sheet::ProgramBindings bindings;
    const sheet::ClubSheet defaults(bindings);
    ShownWindow shown;
    expect_window_shows_sheet(shown);
    for (const Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            QCOMPARE(shown.sheet.text(column, row), defaults.text(column, row));
        }
    }
    QCOMPARE(shown.sheet.grams_per_inch(), defaults.grams_per_inch());
    QCOMPARE(shown.sheet.temp(), defaults.temp());
    QCOMPARE(QApplication::focusWidget(), shown.cell(Column::Text1, 0));
    // There is no about window until the command asks for one.
    QCOMPARE(shown.window.about_window(), nullptr);
}

// Typing 38 passes through 3, and the fill must follow both. Lengths fall by 0.5 a row down to row
// 8 and row 11 equals row 8: 3 gives 3 - 8 * 0.5 = -1, and 38 gives 34. The passing value shows
// that a negative length is filled in as it comes, not held at 0.
void MainWindowTest::each_keystroke_is_a_whole_update()
{
    ShownWindow shown;
    QWidget* length = shown.cell(Column::Text1, 0);
    type_over_selection(length, "3");
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string("3"));
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("2.5"));
    QCOMPARE(shown.cell(Column::Text1, 8)->text(), QStringLiteral("-1"));
    QCOMPARE(shown.cell(Column::Text1, 11)->text(), QStringLiteral("-1"));

    QTest::keyClicks(length, "8");
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string("38"));
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("37.5"));
    QCOMPARE(shown.cell(Column::Text1, 8)->text(), QStringLiteral("34"));
    QCOMPARE(shown.cell(Column::Text1, 11)->text(), QStringLiteral("34"));
    expect_window_shows_sheet(shown);

    // Undo is an edit like any other: the sheet and the fill follow it.
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string("40"));
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("39.5"));
    expect_window_shows_sheet(shown);
}

void MainWindowTest::deleting_the_whole_text_hands_over_the_empty_text()
{
    ShownWindow shown;
    QWidget* length = shown.cell(Column::Text1, 0);
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_Backspace);
    // The sheet keeps the empty text itself and does not turn it into 0; only the arithmetic takes
    // it as 0, and 0 - 0.5 gives the -0.5 below.
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string());
    // An empty length reads as 0, and the fill follows it.
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("-0.5"));
    expect_window_shows_sheet(shown);
}

void MainWindowTest::a_filled_cell_being_typed_in_keeps_its_caret()
{
    ShownWindow shown;
    gui::SheetBox* head = shown.cell(Column::Text2, 5);
    head->setFocus();
    head->setCursorPosition(1);
    // The 9 turns 264 into 2964 with the caret at 2, then the fill puts 264 back. QLineEdit moves
    // the caret to the end when its text is set, which would be 3, so the 2 checked below shows
    // that the window restores it.
    QTest::keyClick(head, Qt::Key_9);
    // The fill rewrites rows 1 to 11 from row 0 (229 plus five steps of 7), so the typed
    // digit is gone at once.
    QCOMPARE(head->text(), QStringLiteral("264"));
    QCOMPARE(head->cursorPosition(), 2);
    QTest::keyClick(head, Qt::Key_End);
    // The text is 2641 with the caret at 4 until the fill puts the three digits back; a caret of 4
    // no longer fits and stops at 3.
    QTest::keyClick(head, Qt::Key_1);
    QCOMPARE(head->text(), QStringLiteral("264"));
    QCOMPARE(head->cursorPosition(), 3);  // past the end of the shorter text
    expect_window_shows_sheet(shown);
}

// The typed text is added to what the box holds. Rows of a cell count from 0, so Text5(4) is the 5
// iron. The inputs listed include step sizes such as Text12: a new step does not refill the column
// by itself.
void MainWindowTest::non_driving_cells_change_only_themselves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::newRow("swing weight of the 5 iron") << "Text5(4)"
                                                << "D2";
    QTest::newRow("swing weight of the 2 iron") << "Text5(1)"
                                                << "C9";
    QTest::newRow("MOI of the lob wedge") << "Text6(11)"
                                          << "2700";
    QTest::newRow("tip trim of the 1 iron") << "Text7(0)"
                                            << "7";
    QTest::newRow("butt trim of the wedge") << "Text8(9)"
                                            << "x";
    QTest::newRow("raw shaft tip trim for flex") << "Text11"
                                                 << "3";
    QTest::newRow("club to club length change") << "Text12"
                                                << "1";
    QTest::newRow("head to head weight change") << "Text14"
                                                << "9";
    QTest::newRow("club length minus shaft length") << "Text16"
                                                    << "2";
}

void MainWindowTest::non_driving_cells_change_only_themselves()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    auto* box = qobject_cast<QLineEdit*>(shown.control(name));
    QVERIFY(box != nullptr);
    const QString edited = box->text() + typed;
    box->setFocus();
    // Moves the caret to the end without selecting, so the keys add to the text and the expected
    // value is the old text plus the typed one.
    box->end(false);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), edited);

    const QStringList after = all_texts(shown);
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (qsizetype i = 0; i < after.size(); ++i) {
        changed += after[i] != before[i] ? 1 : 0;
    }
    // The count shows that one box differs, and the check after it that the edited text is among
    // the boxes. Together they catch a fill that spreads to others and one that overwrites the
    // typed text.
    QCOMPARE(changed, 1);
    QVERIFY(after.contains(edited));
    expect_window_shows_sheet(shown);
}

// One click is made per row on a new window. The last column tells whether that click may alter
// the boxes: CALCULATE must, while the selectors and switches change only their own caption.
void MainWindowTest::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption_after");
    QTest::addColumn<bool>("changes_cells");
    QTest::newRow("set start only cycles, whatever its caption says")
        << "Command1"
        << "CALCULATE 1 IRON - LOB WEDGE" << false;
    QTest::newRow("CALCULATE recalculates") << "Command2"
                                            << "CALCULATE" << true;
    QTest::newRow("trim direction only cycles until CALCULATE") << "Command3"
                                                                << "OFF" << false;
    QTest::newRow("length switch") << "Command4"
                                   << "OFF" << false;
    QTest::newRow("shaft-weight switch") << "Command5"
                                         << "OFF" << false;
    QTest::newRow("head-weight switch") << "Command6"
                                        << "OFF" << false;
    QTest::newRow("grip switch") << "Command7"
                                 << "OFF" << false;
}

void MainWindowTest::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, caption_after);
    QFETCH(bool, changes_cells);
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    auto* push = qobject_cast<QPushButton*>(shown.control(button));
    QVERIFY(push != nullptr);
    QTest::mouseClick(push, Qt::LeftButton);
    QCOMPARE(push->text(), caption_after);
    // Compared as a yes or no, so it fails both ways: when a switch alters a box and when
    // CALCULATE leaves them as they were. The list must hold no button captions, since those do
    // change on a switch.
    QCOMPARE(all_texts(shown) != before, changes_cells);
    expect_window_shows_sheet(shown);
}

void MainWindowTest::a_long_number_shows_its_beginning()
{
    ShownWindow shown;
    QTest::mouseClick(shown.window.button(Button::Command2), Qt::LeftButton);
    gui::SheetBox* moi = shown.cell(Column::Text6, 0);
    QVERIFY(moi->text().size() > 9);  // wider than its box
    // A QLineEdit scrolls to keep its caret in view, so a caret at 0 is what makes the leading
    // digits show.
    QCOMPARE(moi->cursorPosition(), 0);

    // After the user has typed at its end and left it, it shows its beginning again.
    moi->setFocus();
    moi->end(false);
    QTest::keyClick(moi, Qt::Key_1);
    // While the box has the focus the caret stays where the user typed; it goes back to 0 only on
    // leaving, by the Tab below.
    QCOMPARE(moi->cursorPosition(), moi->text().size());
    QTest::keyClick(moi, Qt::Key_Tab);
    QVERIFY(!moi->hasFocus());
    QCOMPARE(moi->cursorPosition(), 0);
}

void MainWindowTest::the_locale_never_reaches_the_numbers()
{
    // Under a German locale, run by the test list with LC_ALL=de_DE.UTF-8, the toolkit
    // has set the process locale, whose decimal mark is a comma.
    const char* asked = std::getenv("LC_ALL");
    // An unset variable gives null, so that is tested first. Only the first five characters count,
    // which lets an encoding such as .UTF-8 follow. Under another locale these two checks are
    // skipped and the rest still runs.
    if (asked != nullptr && std::strncmp(asked, "de_DE", 5) == 0) {
        // Both the toolkit's and the C library's decimal mark must really be a comma, or the
        // checks below would pass without having met one.
        QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
        QCOMPARE(std::localeconv()->decimal_point, std::string(","));
    }
    ShownWindow shown;
    // The text ends up as the default 40 again, but passes through 4 on the way, so the fill does
    // write its numbers anew.
    type_over_selection(shown.cell(Column::Text1, 0), "40");
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("39.5"));
    QTest::mouseClick(shown.window.button(Button::Command2), Qt::LeftButton);
    for (const Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            QVERIFY(!shown.cell(column, row)->text().contains(','));
        }
    }
}

void MainWindowTest::about_leaves_the_sheet_alone_and_edits_still_work()
{
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    // Entry 1 of the menu bar is ABOUT; entry 0 is PRINT.
    shown.window.menuBar()->actions().at(1)->trigger();
    QVERIFY(shown.window.about_window() != nullptr);
    QVERIFY(shown.window.about_window()->isVisible());
    QCOMPARE(all_texts(shown), before);

    // The about window is modeless: the sheet takes edits while it is open.
    QCOMPARE(shown.window.about_window()->windowModality(), Qt::NonModal);
    // The about window may have taken the activation when it opened. Keys are typed only once the
    // main window is active again, as they would be after a user's click on it.
    shown.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    // The fill still works with the other window open: 45 - 0.5 = 44.5.
    type_over_selection(shown.cell(Column::Text1, 0), "45");
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("44.5"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
