// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: its layout, what each edit and click does
// to the sheet and to the boxes, and the tab order.

#include "window_fixture.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

#include <clocale>
#include <cstdlib>
#include <cstring>

using sheet::Button;
using sheet::Column;
using sheet::Input;

namespace {

// The expected colours stand here as literal values and are not taken from the window's own code,
// so the tests can disagree with it.
const QColor teal(0, 128, 128);
const QColor light_grey(224, 224, 224);
const QColor aqua(0, 192, 192);
const QColor blue(0, 0, 255);

// Places in pixels at 96 dpi from the top-left corner of the client area.
QRect cell_rect(int column, int row)
{
    // Column 7, row 11, the last cell, comes out at (592, 296) with the same 41 by 25 size as the
    // rest.
    return {256 + 48 * column, 32 + 24 * row, 41, 25};
}

// Selects the whole text, so the first character typed replaces it and the others follow. Each
// character is an edit of its own: typing "38" hands over "3" first and then "38".
void type_over_selection(QWidget* box, const QString& text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

}  // namespace

// Each test builds its own ShownWindow, so edits and clicks in one test don't carry over into the
// next. Slots run in the order declared, and a slot ending in _data supplies the rows for its
// namesake.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Sets the look once, ahead of the tests and their data tables, since both the fonts and the
    // button grey checked below come from the application.
    void initTestCase() { windows::apply_application_look(); }

    void the_window_frame();
    void widget_places_colours_and_captions_data();
    void widget_places_colours_and_captions();
    void colours_are_painted_flat_data();
    void colours_are_painted_flat();
    void fonts_resolve_and_every_caption_shows_whole();
    void start_shows_the_defaults_and_runs_nothing();
    void tab_order_goes_once_around_the_cycle();

    void each_keystroke_is_a_whole_update();
    void deleting_the_whole_text_hands_over_the_empty_text();
    void a_filled_cell_being_typed_in_keeps_its_caret();
    void non_driving_cells_change_only_themselves_data();
    void non_driving_cells_change_only_themselves();
    void buttons_data();
    void buttons();
    void a_long_number_shows_its_beginning();
    void the_locale_never_reaches_the_numbers();

    void print_without_a_printer_says_so_and_changes_nothing();
    void about_leaves_the_sheet_alone_and_edits_still_work();
};

// The frame has a title and a close button but can't be minimized, maximized or resized.
void MainWindowTest::the_window_frame()
{
    ShownWindow shown;
    QCOMPARE(shown.window.windowTitle(), QStringLiteral("KORVANE"));
    QCOMPARE(shown.window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(shown.client()->size(), QSize(631, 366));

    const Qt::WindowFlags flags = shown.window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(shown.window.minimumSize(), shown.window.maximumSize());
    // The height is the menu bar's own plus the 366 of the client area, which keeps the check
    // independent of the menu font.
    QCOMPARE(shown.window.size(), QSize(631, shown.window.menuBar()->height() + 366));
    // The client area's corner stands where the layout puts it on the screen.
    QCOMPARE(shown.client()->mapToGlobal(QPoint(0, 0)), QPoint(6, 47));

    // The order matters beyond this test: the PRINT and ABOUT tests pick their command by index, 0
    // and 1.
    const QList<QAction*> commands = shown.window.menuBar()->actions();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands[0]->text(), QStringLiteral("PRINT"));
    QCOMPARE(commands[0]->objectName(), QStringLiteral("PRINT"));
    QCOMPARE(commands[1]->text(), QStringLiteral("ABOUT"));
    QCOMPARE(commands[1]->objectName(), QStringLiteral("about"));
    for (const QAction* command : commands) {
        QCOMPARE(command->menu(), nullptr);
        QVERIFY(command->shortcut().isEmpty());
    }
}

// Lists every widget checked by name, place, palette role, colour and caption. Cells and inputs
// are checked on the Base role, labels on Window and buttons on Button, as those are the roles Qt
// uses for their backgrounds.
void MainWindowTest::widget_places_colours_and_captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("caption");
    const int base = QPalette::Base;
    const int window = QPalette::Window;
    const int button = QPalette::Button;

    const QStringList headers = {"club length",  "head weight", "shaft weight", "grip weight",
                                 "swing weight", "MOI",         "tip trim",     "butt trim"};
    // Heading and cells of a column share the same x, 256 + 48 * column; column 5, headed MOI,
    // stands at 496.
    for (int column = 0; column < 8; ++column) {
        const QString label = QStringLiteral("Label%1").arg(column + 2);
        QTest::newRow(qPrintable(label + " heads column " + QString::number(column + 1)))
            << label << QRect(256 + 48 * column, 0, 41, 33) << window << light_grey
            << headers[column];
        for (int row = 0; row < 12; ++row) {
            const QString cell = QStringLiteral("Text%1(%2)").arg(column + 1).arg(row);
            QTest::newRow(qPrintable("cell " + cell))
                << cell << cell_rect(column, row) << base << light_grey << QString();
        }
    }

    const QStringList clubs = {"1 IRON", "2 IRON", "3 IRON", "4 IRON", "5 IRON",     "6 IRON",
                               "7 IRON", "8 IRON", "9 IRON", "WEDGE",  "SAND WEDGE", "LOB WEDGE"};
    for (int row = 0; row < 12; ++row) {
        const QString label = QStringLiteral("Label1(%1)").arg(row);
        // The last strip is 8 pixels narrower than the other eleven.
        const int width = row == 11 ? 457 : 465;
        QTest::newRow(qPrintable("row label " + clubs[row]))
            << label << QRect(176, 32 + 24 * row, width, 17) << window << aqua << clubs[row];
    }

    struct InputRow {
        const char* label;
        const char* input;
        int top;
        const char* caption;
    };
    const InputRow input_rows[] = {
        {"Label17", "Text16", 8, "CLUB LENGTH- SHAFT LENGTH DIFFERENCE "},
        {"Label10", "Text9", 48, "RAW SHAFT LENGTH IN INCHES"},
        {"Label11", "Text10", 88, "RAW SHAFT WEIGHT IN GRAMS"},
        {"Label12", "Text11", 128, "RAW SHAFT TIP TRIM FOR FLEX IN INCHES"},
        {"Label13", "Text12", 168, "CLUB TO CLUB LENGTH CHANGE IN INCHES"},
        {"Label14", "Text13", 208, "CLUB TO CLUB TIP TRIM IN INCHES"},
        {"Label15", "Text14", 248, "HEAD TO HEAD WEIGHT CHANGE IN GRAMS"},
        {"Label16", "Text15", 288, "GRIP WEIGHT IN GRAMS"},
    };
    // Labels cover x 0 to 136 and boxes start at 136, so the two share one pixel column.
    for (const InputRow& row : input_rows) {
        QTest::newRow(qPrintable(QString("input label ") + row.label))
            << QString(row.label) << QRect(0, row.top, 137, 25) << window << light_grey
            << QString(row.caption);
        QTest::newRow(qPrintable(QString("input ") + row.input))
            << QString(row.input) << QRect(136, row.top, 33, 25) << base << aqua << QString();
    }

    // Read here and not at file scope, because the application and its palette don't exist yet
    // when globals are set up.
    const QColor button_grey = QApplication::palette().color(QPalette::Button);
    QTest::newRow("shaft-weight switch below the raw shaft weight")
        << "Command5" << QRect(136, 112, 33, 17) << button << button_grey << "ON";
    QTest::newRow("length switch below the length change")
        << "Command4" << QRect(136, 192, 33, 17) << button << button_grey << "ON";
    QTest::newRow("head-weight switch below the head weight change")
        << "Command6" << QRect(136, 272, 33, 17) << button << button_grey << "ON";
    QTest::newRow("grip switch below the grip weight")
        << "Command7" << QRect(136, 312, 33, 17) << button << button_grey << "ON";
    QTest::newRow("trim direction across the panel")
        << "Command3" << QRect(0, 232, 169, 17) << button << button_grey
        << "1 IRON THRU LOB WEDGE TIP TRIM";
    QTest::newRow("set start in blue") << "Command1" << QRect(264, 328, 169, 25) << button << blue
                                       << "CALCULATE 3 IRON - LOB WEDGE";
    QTest::newRow("CALCULATE") << "Command2" << QRect(456, 328, 169, 25) << button << button_grey
                               << "CALCULATE";
}

// Finds the widget by its object name, checks what the table gives, then adds checks that fit the
// kind of widget found.
void MainWindowTest::widget_places_colours_and_captions()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    QFETCH(QString, caption);

    ShownWindow shown;
    auto* widget = shown.client()->findChild<QWidget*>(name);
    // Ends the row with the missing name in the message, before the pointer is used.
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(widget->parentWidget(), shown.client());
    QCOMPARE(widget->geometry(), place);
    // The role travels through the table as an int and is turned back into the enum here.
    QCOMPARE(widget->palette().color(static_cast<QPalette::ColorRole>(role)), colour);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->wordWrap());
        QVERIFY(label->autoFillBackground());
        // A label that took the focus would put an extra stop into the tab cycle.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(push->text(), caption);
        QVERIFY(!push->isDefault());
        QVERIFY(!push->autoDefault());
    } else {
        auto* box = qobject_cast<QLineEdit*>(widget);
        QVERIFY(box != nullptr);
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isReadOnly());
        // QLineEdit stops at 32767 characters unless told otherwise, so this holds only if the
        // window raises the limit.
        QVERIFY(box->maxLength() >= 1'000'000);
        QVERIFY(box->alignment().testFlag(Qt::AlignLeft));
    }
}

// Each point is written as the widget's corner plus an offset, so it can be checked against the
// layout table: 592 + 30 and 296 + 4 lie inside the last cell.
void MainWindowTest::colours_are_painted_flat_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    // Points inside each widget's frame, clear of its caption.
    QTest::newRow("window background below the panel") << QPoint(5, 360) << teal;
    QTest::newRow("window background between two rows") << QPoint(298, 52) << teal;
    QTest::newRow("cell, club length row 0") << QPoint(256 + 36, 32 + 4) << light_grey;
    QTest::newRow("cell, butt trim row 11") << QPoint(592 + 30, 296 + 4) << light_grey;
    QTest::newRow("input, raw shaft length") << QPoint(136 + 29, 48 + 4) << aqua;
    QTest::newRow("header label, MOI") << QPoint(496 + 30, 25) << light_grey;
    QTest::newRow("row label strip, LOB WEDGE") << QPoint(250, 296 + 13) << aqua;
    QTest::newRow("set start button corner") << QPoint(264 + 4, 328 + 4) << blue;
    QTest::newRow("set start button far corner") << QPoint(264 + 164, 328 + 20) << blue;
}

// Reads a pixel of the rendered window, while the layout test reads just the palette. The colour
// must match exactly, without blending or shading.
void MainWindowTest::colours_are_painted_flat()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    ShownWindow shown;
    const QImage image = shown.client()->grab().toImage();
    QCOMPARE(image.pixelColor(point), colour);
}

// Covers three things: the font requested for the wide buttons, the wrapped text of the labels,
// and the captions of the buttons as the selectors change.
void MainWindowTest::fonts_resolve_and_every_caption_shows_whole()
{
    ShownWindow shown;
    for (const Button small : {Button::Command1, Button::Command2, Button::Command3}) {
        const QFont font = shown.window.button(small)->font();
        QCOMPARE(font.family(), QStringLiteral("Small Fonts"));
        QCOMPARE(font.pointSizeF(), 6.75);
        QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
        // No such font on Linux: the request falls back to a real one at its size.
        QVERIFY(QFontInfo(font).exactMatch() || !QFontInfo(font).family().isEmpty());
    }

    for (const QLabel* label : shown.client()->findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        // The height of 10'000 is room to spare, so only the label's width limits the wrapping.
        const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 10'000),
                                                  Qt::AlignLeft | Qt::TextWordWrap, label->text());
        // The row labels show in the strip left of the cells.
        const int visible_width = label->objectName().startsWith("Label1(") ? 80 : label->width();
        // Both directions count: too many lines make the text too high, and a single long word
        // makes it too wide. Row labels have 256 - 176 = 80 visible pixels.
        QVERIFY2(needed.height() <= label->height() && needed.width() <= visible_width,
                 qPrintable(label->objectName() + ": " + label->text()));
    }

    // Every caption a button can take, reached by cycling the selectors round.
    for (int click = 0; click < 3; ++click) {
        for (const Button button : all_buttons) {
            QPushButton* push = shown.window.button(button);
            const int room = push->width() - 4;  // the bevel on each side
            QVERIFY2(QFontMetrics(push->font()).horizontalAdvance(push->text()) <= room,
                     qPrintable(push->text()));
        }
        // Clicking comes after measuring, so the starting captions are included in the first
        // round.
        QTest::mouseClick(shown.window.button(Button::Command1), Qt::LeftButton);
        QTest::mouseClick(shown.window.button(Button::Command3), Qt::LeftButton);
    }
}

// Compares the window's sheet with a second one built here and never touched. A calculation run
// while the window opens would show as a difference in a cell or in the two numbers.
void MainWindowTest::start_shows_the_defaults_and_runs_nothing()
{
    const sheet::ClubSheet defaults(sheet::change_bindings());
    ShownWindow shown;
    expect_window_shows_sheet(shown);
    for (const Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            QCOMPARE(shown.sheet.text(column, row), defaults.text(column, row));
        }
    }
    QCOMPARE(shown.sheet.grams_per_inch(), defaults.grams_per_inch());
    QCOMPARE(shown.sheet.temp(), defaults.temp());
    // The first cell has the focus from the start, which the tab order test relies on.
    QCOMPARE(QApplication::focusWidget(), shown.cell(Column::Text1, 0));
    // There is no about window until the command is used.
    QCOMPARE(shown.window.about_window(), nullptr);
}

// Walks the focus with real Tab key presses, so it checks the order the user gets and not just the
// order that was set.
void MainWindowTest::tab_order_goes_once_around_the_cycle()
{
    // Written out name by name, apart from the table the window builds its order from:
    // down the club lengths, across the 1 iron's row, down each column from the 2 iron
    // (the swing weights from the 3 iron), the inputs, and the buttons with the 2 iron's
    // swing weight and the length difference among them.
    const QStringList expected =
        QStringLiteral(
            "Text1(0) Text1(1) Text1(2) Text1(3) Text1(4) Text1(5) Text1(6) Text1(7) Text1(8) "
            "Text1(9) Text1(10) Text1(11) "
            "Text2(0) Text3(0) Text4(0) Text5(0) Text6(0) Text7(0) Text8(0) "
            "Text2(1) Text2(2) Text2(3) Text2(4) Text2(5) Text2(6) Text2(7) Text2(8) Text2(9) "
            "Text2(10) Text2(11) "
            "Text3(1) Text3(2) Text3(3) Text3(4) Text3(5) Text3(6) Text3(7) Text3(8) Text3(9) "
            "Text3(10) Text3(11) "
            "Text4(1) Text4(2) Text4(3) Text4(4) Text4(5) Text4(6) Text4(7) Text4(8) Text4(9) "
            "Text4(10) Text4(11) "
            "Text5(2) Text5(3) Text5(4) Text5(5) Text5(6) Text5(7) Text5(8) Text5(9) Text5(10) "
            "Text5(11) "
            "Text6(1) Text6(2) Text6(3) Text6(4) Text6(5) Text6(6) Text6(7) Text6(8) Text6(9) "
            "Text6(10) Text6(11) "
            "Text7(1) Text7(2) Text7(3) Text7(4) Text7(5) Text7(6) Text7(7) Text7(8) Text7(9) "
            "Text7(10) Text7(11) "
            "Text8(1) Text8(2) Text8(3) Text8(4) Text8(5) Text8(6) Text8(7) Text8(8) Text8(9) "
            "Text8(10) Text8(11) "
            "Text9 Text10 Text11 Text12 Text13 Text14 Text15 "
            "Command1 Command2 Command3 Text5(1) Text16 Command4 Command5 Command6 Command7")
            .split(u' ');
    // 111 names are expected, so a name lost or doubled while editing the list is reported here
    // and not as a puzzling mismatch later.
    QCOMPARE(expected.size(), 8 * 12 + 8 + 7);

    ShownWindow shown;
    QStringList visited;
    for (int step = 0; step < expected.size(); ++step) {
        // Notes where the focus is, then moves on. After the loop the focus has made one full
        // turn, which is why it must stand on Text1(0) again.
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    // Tab from the grip switch comes back to the start; Shift+Tab goes back round.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1(0)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command7"));
}

// Types "38" one key at a time and checks the sheet and the filled lengths after each key, then
// undoes it.
void MainWindowTest::each_keystroke_is_a_whole_update()
{
    ShownWindow shown;
    QWidget* length = shown.cell(Column::Text1, 0);
    type_over_selection(length, "3");
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string("3"));
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("2.5"));
    // Lengths drop by 0.5 per row down to row 8, so 3 - 8 * 0.5 = -1. Negative results are shown
    // as they are. Rows beyond that don't go on falling: row 11 has the same length as row 8.
    QCOMPARE(shown.cell(Column::Text1, 8)->text(), QStringLiteral("-1"));
    QCOMPARE(shown.cell(Column::Text1, 11)->text(), QStringLiteral("-1"));

    QTest::keyClicks(length, "8");
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string("38"));
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("37.5"));
    // The same steps from 38: 38 - 8 * 0.5 = 34, and again 34 in row 11.
    QCOMPARE(shown.cell(Column::Text1, 8)->text(), QStringLiteral("34"));
    QCOMPARE(shown.cell(Column::Text1, 11)->text(), QStringLiteral("34"));
    expect_window_shows_sheet(shown);

    // Undo is an edit like any other: the sheet and the fill follow it.
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back both digits and the replaced selection together, so the text returns to
    // the default 40 without stopping at "3".
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string("40"));
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("39.5"));
    expect_window_shows_sheet(shown);
}

// Selecting and pressing Backspace empties the box in a single edit, so the sheet goes straight
// from the default to the empty text. The box stays empty and is not refilled with a 0.
void MainWindowTest::deleting_the_whole_text_hands_over_the_empty_text()
{
    ShownWindow shown;
    QWidget* length = shown.cell(Column::Text1, 0);
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_Backspace);
    QCOMPARE(shown.sheet.text(Column::Text1, 0), std::string());
    // An empty length reads as 0, and the fill follows it.
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("-0.5"));
    expect_window_shows_sheet(shown);
}

// Text2 from row 1 down is rewritten by each edit in that column, also the box the user is typing
// in. Setting a line edit's text normally moves the caret to the end, so the window has to put it
// back.
void MainWindowTest::a_filled_cell_being_typed_in_keeps_its_caret()
{
    ShownWindow shown;
    windows::SheetBox* head = shown.cell(Column::Text2, 5);
    head->setFocus();
    head->setCursorPosition(1);
    // With the caret after the 2, the key makes 264 into 2964 and moves the caret to 2, just
    // before the fill restores 264.
    QTest::keyClick(head, Qt::Key_9);
    // The fill rewrites rows 1 to 11 from row 0 (229 plus five steps of 7), so the typed
    // digit is gone at once.
    QCOMPARE(head->text(), QStringLiteral("264"));
    // The caret stays where typing put it, even though the typed digit is gone.
    QCOMPARE(head->cursorPosition(), 2);
    QTest::keyClick(head, Qt::Key_End);
    // Typed at the end, this gives 2641 with the caret at 4. The restored text has three
    // characters, so the caret can go no further than 3.
    QTest::keyClick(head, Qt::Key_1);
    QCOMPARE(head->text(), QStringLiteral("264"));
    QCOMPARE(head->cursorPosition(), 3);  // past the end of the shorter text
    expect_window_shows_sheet(shown);
}

// Each row names a box and the keys to add at the end of its text. Some of them look like drivers:
// Text12 and Text14 hold the steps between clubs, yet typing there leaves the cells as they were.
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
    // Text that is not a number must be kept as typed too.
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

// Takes all texts before and after the typing and counts the differences.
void MainWindowTest::non_driving_cells_change_only_themselves()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    auto* box = shown.client()->findChild<QLineEdit*>(name);
    QVERIFY(box != nullptr);
    // Worked out before typing, so the expected text is the old one with the new keys behind it.
    const QString edited = box->text() + typed;
    box->setFocus();
    // Moves the caret to the end without selecting, as a selection would be replaced by the first
    // key.
    box->end(false);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), edited);

    const QStringList after = all_texts(shown);
    // Equal lengths are needed for the comparison by index below.
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (qsizetype i = 0; i < after.size(); ++i) {
        changed += after[i] != before[i] ? 1 : 0;
    }
    // Counted after the last key, so exactly one text differs. The next check shows that the
    // edited text is present, and the earlier one on the box that it stands in the right place.
    QCOMPARE(changed, 1);
    QVERIFY(after.contains(edited));
    expect_window_shows_sheet(shown);
}

// Each row gives a button, its caption after one click from the start, and whether that click
// changes the sheet's texts.
void MainWindowTest::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption_after");
    QTest::addColumn<bool>("changes_cells");
    // The caption goes from "CALCULATE 3 IRON - LOB WEDGE" to "CALCULATE 1 IRON - LOB WEDGE", but
    // despite the wording no cell is recalculated.
    QTest::newRow("set start only cycles, whatever its caption says")
        << "Command1"
        << "CALCULATE 1 IRON - LOB WEDGE" << false;
    // The one button here that changes cells, and the one whose caption stays the same.
    QTest::newRow("CALCULATE recalculates") << "Command2"
                                            << "CALCULATE" << true;
    // The selector starts at "1 IRON THRU LOB WEDGE TIP TRIM", so OFF is its next position.
    QTest::newRow("trim direction only cycles until CALCULATE") << "Command3"
                                                                << "OFF" << false;
    // The four switches start at ON. Turning one off leaves the numbers already on the sheet in
    // place.
    QTest::newRow("length switch") << "Command4"
                                   << "OFF" << false;
    QTest::newRow("shaft-weight switch") << "Command5"
                                         << "OFF" << false;
    QTest::newRow("head-weight switch") << "Command6"
                                        << "OFF" << false;
    QTest::newRow("grip switch") << "Command7"
                                 << "OFF" << false;
}

// Clicks once in a fresh window, so the captions expected are always one step from the start.
void MainWindowTest::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, caption_after);
    QFETCH(bool, changes_cells);
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    auto* push = shown.client()->findChild<QPushButton*>(button);
    QVERIFY(push != nullptr);
    QTest::mouseClick(push, Qt::LeftButton);
    QCOMPARE(push->text(), caption_after);
    // Compares in both directions: a button that should change cells fails if nothing changes, and
    // one that should not fails if anything does.
    QCOMPARE(all_texts(shown) != before, changes_cells);
    expect_window_shows_sheet(shown);
}

// A line edit scrolls to keep its caret in view, so a caret at position 0 is what makes the first
// digits of a long number visible.
void MainWindowTest::a_long_number_shows_its_beginning()
{
    ShownWindow shown;
    // CALCULATE fills the MOI cell with a number long enough for this test.
    QTest::mouseClick(shown.window.button(Button::Command2), Qt::LeftButton);
    windows::SheetBox* moi = shown.cell(Column::Text6, 0);
    QVERIFY(moi->text().size() > 9);  // wider than its box
    QCOMPARE(moi->cursorPosition(), 0);

    // After the user has typed at its end and left it, it shows its beginning again.
    moi->setFocus();
    moi->end(false);
    QTest::keyClick(moi, Qt::Key_1);
    // While the box is in use the caret stays behind the typed digit; it must not jump back to the
    // start during typing.
    QCOMPARE(moi->cursorPosition(), moi->text().size());
    // Tab takes the focus away, and losing it is what sends the caret back to 0.
    QTest::keyClick(moi, Qt::Key_Tab);
    QVERIFY(!moi->hasFocus());
    QCOMPARE(moi->cursorPosition(), 0);
}

// Runs under whatever locale the process has. The number checks are made in each case; the checks
// on the locale itself are made just when a German one was asked for.
void MainWindowTest::the_locale_never_reaches_the_numbers()
{
    // Under a German locale, run by the test list with LC_ALL=de_DE.UTF-8, the toolkit
    // has set the process locale, whose decimal mark is a comma.
    const char* asked = std::getenv("LC_ALL");
    // getenv returns null when the variable is not set, so that is tested first. Comparing five
    // characters accepts de_DE with any encoding behind it.
    if (asked != nullptr && std::strncmp(asked, "de_DE", 5) == 0) {
        // Proves that the locale took effect. If it is not installed, the test fails here instead
        // of passing without having tested a decimal comma.
        QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
        QCOMPARE(std::localeconv()->decimal_point, std::string(","));
    }
    ShownWindow shown;
    // Typing 40 over the default 40 still counts as an edit, so the lengths are computed and
    // formatted again: 40 - 0.5 must read 39.5 and not 39,5.
    type_over_selection(shown.cell(Column::Text1, 0), "40");
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("39.5"));
    // Has the calculated columns written as well, so that the search for commas covers their
    // numbers too.
    QTest::mouseClick(shown.window.button(Button::Command2), Qt::LeftButton);
    for (const Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            QVERIFY(!shown.cell(column, row)->text().contains(','));
        }
    }
}

// Triggers PRINT twice while no printer is available and expects one message and an unchanged
// sheet.
void MainWindowTest::print_without_a_printer_says_so_and_changes_nothing()
{
    // The test list points the print system at a server that does not exist.
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    QAction* print = shown.window.menuBar()->actions().at(0);
    // Must return while the message is still open. A message box that ran its own event loop here
    // would hold up the test.
    print->trigger();
    // Searching below the window finds the message only if the window is its parent.
    auto* message = shown.window.findChild<QMessageBox*>();
    QVERIFY(message != nullptr);
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(),
             QStringLiteral("The sheet was not printed: no printer is set up on this computer."));
    QCOMPARE(all_texts(shown), before);
    // A second PRINT reuses the message rather than stacking another.
    print->trigger();
    // The first message is still open at this point, so a second box would be counted.
    QCOMPARE(shown.window.findChildren<QMessageBox*>().size(), 1);
    // Closes the message before the window goes out of scope.
    message->accept();
}

// Opens the about window, checks that the sheet kept its texts, then edits the sheet with that
// window still open.
void MainWindowTest::about_leaves_the_sheet_alone_and_edits_still_work()
{
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    shown.window.menuBar()->actions().at(1)->trigger();
    QVERIFY(shown.window.about_window() != nullptr);
    QVERIFY(shown.window.about_window()->isVisible());
    QCOMPARE(all_texts(shown), before);

    // The about window is modeless: the sheet takes edits while it is open.
    QCOMPARE(shown.window.about_window()->windowModality(), Qt::NonModal);
    // The about window may have become the active one. Activation is carried out by the window
    // system some time after the request, so the test waits for it before typing.
    shown.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    type_over_selection(shown.cell(Column::Text1, 0), "45");
    // The fill still follows the edit: 45 - 0.5 = 44.5.
    QCOMPARE(shown.cell(Column::Text1, 1)->text(), QStringLiteral("44.5"));
}

// Creates the QApplication and runs the slots. The generated file is included below because the
// class, with its Q_OBJECT, is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
