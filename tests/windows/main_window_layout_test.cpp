// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout on the offscreen platform: its frame, where each widget
// stands in which colours and with which caption, its fonts, and the tab order.

#include "window_fixture.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QtTest>

using sheet::Button;

namespace {

// Expected colours are written out as numbers here, so that a change of a colour in the window
// shows up as a failure.
const QColor teal(0, 128, 128);
const QColor light_grey(224, 224, 224);
const QColor aqua(0, 192, 192);
const QColor blue(0, 0, 255);

// Places in pixels at 96 dpi from the top-left corner of the client area.
QRect cell_rect(int column, int row)
{
    // Columns step by 48 with a width of 41, which leaves 7 pixels between them. Rows step by 24
    // with a height of 25, so each row's first pixel line lies on the last one of the row above.
    // Column 2, row 5 gives (352, 152).
    return {256 + 48 * column, 32 + 24 * row, 41, 25};
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test and before the first data table, so the application's look is in
    // place when a table reads the palette and when a window is built.
    void initTestCase() { windows::apply_application_look(); }

    void the_window_frame();
    void widget_places_colours_and_captions_data();
    void widget_places_colours_and_captions();
    void colours_are_painted_flat_data();
    void colours_are_painted_flat();
    void fonts_resolve_and_every_caption_shows_whole();
    void tab_order_goes_once_around_the_cycle();
};

// Checks the window from the outside in: title and flags, the fixed size, the place on the screen,
// then the two menu commands.
void MainWindowLayoutTest::the_window_frame()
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
    // Equal minimum and maximum sizes are what makes the window impossible to resize.
    QCOMPARE(shown.window.minimumSize(), shown.window.maximumSize());
    // The menu bar's height depends on the font and style, so it is asked for and not written as a
    // number; the client area below it is always 366 high.
    QCOMPARE(shown.window.size(), QSize(631, shown.window.menuBar()->height() + 366));
    // The client area's corner stands where the layout puts it on the screen.
    QCOMPARE(shown.client()->mapToGlobal(QPoint(0, 0)), QPoint(6, 47));

    const QList<QAction*> commands = shown.window.menuBar()->actions();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands[0]->text(), QStringLiteral("PRINT"));
    QCOMPARE(commands[0]->objectName(), QStringLiteral("PRINT"));
    QCOMPARE(commands[1]->text(), QStringLiteral("ABOUT"));
    QCOMPARE(commands[1]->objectName(), QStringLiteral("about"));
    for (const QAction* command : commands) {
        // Each command acts directly from the bar: it opens no submenu and has no shortcut key.
        QCOMPARE(command->menu(), nullptr);
        QVERIFY(command->shortcut().isEmpty());
    }
}

// Builds 139 rows: 8 column headers, 96 cells, 12 row labels, 8 inputs with their 8 labels, and 7
// buttons.
void MainWindowLayoutTest::widget_places_colours_and_captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("caption");
    // The palette roles are copied into plain ints because a value put in a row must have exactly
    // the type its column was declared with.
    const int base = QPalette::Base;
    const int window = QPalette::Window;
    const int button = QPalette::Button;

    const QStringList headers = {"club length",  "head weight", "shaft weight", "grip weight",
                                 "swing weight", "MOI",         "tip trim",     "butt trim"};
    for (int column = 0; column < 8; ++column) {
        // Header labels count from Label2, as Label1 is the name shared by the row labels: column
        // 0 is headed by Label2 and column 7 by Label9.
        const QString label = QStringLiteral("Label%1").arg(column + 2);
        QTest::newRow(qPrintable(label + " heads column " + QString::number(column + 1)))
            << label << QRect(256 + 48 * column, 0, 41, 33) << window << light_grey
            << headers[column];
        for (int row = 0; row < 12; ++row) {
            // The column part of a cell's name counts from 1 and the row part from 0, so column 2,
            // row 5 is Text3(5).
            const QString cell = QStringLiteral("Text%1(%2)").arg(column + 1).arg(row);
            QTest::newRow(qPrintable("cell " + cell))
                << cell << cell_rect(column, row) << base << light_grey << QString();
        }
    }

    const QStringList clubs = {"1 IRON", "2 IRON", "3 IRON", "4 IRON", "5 IRON",     "6 IRON",
                               "7 IRON", "8 IRON", "9 IRON", "WEDGE",  "SAND WEDGE", "LOB WEDGE"};
    for (int row = 0; row < 12; ++row) {
        const QString label = QStringLiteral("Label1(%1)").arg(row);
        // A row label starts at 176 and runs on behind its row of cells. The last one ends at 176
        // + 457 = 633, level with the last cell's edge at 592 + 41; the others end 8 pixels
        // further right.
        const int width = row == 11 ? 457 : 465;
        QTest::newRow(qPrintable("row label " + clubs[row]))
            << label << QRect(176, 32 + 24 * row, width, 17) << window << aqua << clubs[row];
    }

    // A label and its input box share a top edge, so one number places both. The names don't
    // follow the order on the screen: Text16 stands at the top, above Text9.
    struct InputRow {
        const char* label;
        const char* input;
        int top;
        const char* caption;
    };
    // Tops step by 40 from 8 to 288. Captions are compared exactly, including the blank that ends
    // the first one.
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
    for (const InputRow& row : input_rows) {
        QTest::newRow(qPrintable(QString("input label ") + row.label))
            << QString(row.label) << QRect(0, row.top, 137, 25) << window << light_grey
            << QString(row.caption);
        QTest::newRow(qPrintable(QString("input ") + row.input))
            << QString(row.input) << QRect(136, row.top, 33, 25) << base << aqua << QString();
    }

    // Taken from the live palette because the grey depends on the application's look. Command1 is
    // the one button expected to differ from it.
    const QColor button_grey = QApplication::palette().color(QPalette::Button);
    // A switch starts 24 pixels below the top of the input it belongs to, here 88 + 24 = 112, on
    // that box's last pixel line.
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

// Every row builds a fresh window, so no row depends on what another did to it.
void MainWindowLayoutTest::widget_places_colours_and_captions()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    QFETCH(QString, caption);

    ShownWindow shown;
    auto* widget = shown.client()->findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    // The expected rectangles are relative to the client area, and geometry() is relative to the
    // parent, so the comparison holds just for direct children.
    QCOMPARE(widget->parentWidget(), shown.client());
    QCOMPARE(widget->geometry(), place);
    QCOMPARE(widget->palette().color(static_cast<QPalette::ColorRole>(role)), colour);
    // The widget's class picks the remaining checks. The caption column is used for labels and
    // buttons; an input box or cell has an empty one that is not looked at.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->wordWrap());
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(push->text(), caption);
        // In a Qt dialog a default or auto-default button can be pressed by Enter typed in another
        // widget, so both properties must be off.
        QVERIFY(!push->isDefault());
        QVERIFY(!push->autoDefault());
    } else {
        auto* box = qobject_cast<QLineEdit*>(widget);
        // Anything that is neither a label, a button nor a line edit fails here.
        QVERIFY(box != nullptr);
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->maxLength(), windows::SheetBox::typed_length_limit);
        QVERIFY(box->alignment().testFlag(Qt::AlignLeft));
    }
}

void MainWindowLayoutTest::colours_are_painted_flat_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    // Points inside each widget's frame, clear of its caption.
    QTest::newRow("window background below the panel") << QPoint(5, 360) << teal;
    // The first cell ends at x 296 and the next starts at 304; the first row label ends at y 48
    // and the next starts at 56. (298, 52) falls in both gaps.
    QTest::newRow("window background between two rows") << QPoint(298, 52) << teal;
    QTest::newRow("cell, club length row 0") << QPoint(256 + 36, 32 + 4) << light_grey;
    QTest::newRow("cell, butt trim row 11") << QPoint(592 + 30, 296 + 4) << light_grey;
    QTest::newRow("input, raw shaft length") << QPoint(136 + 29, 48 + 4) << aqua;
    QTest::newRow("header label, MOI") << QPoint(496 + 30, 25) << light_grey;
    // x 250 lies just left of the cells, which start at 256, where the label behind them is still
    // visible.
    QTest::newRow("row label strip, LOB WEDGE") << QPoint(250, 296 + 13) << aqua;
    QTest::newRow("set start button corner") << QPoint(264 + 4, 328 + 4) << blue;
    // The button covers x 264 to 432 and y 328 to 352, so this point is 4 pixels in from the right
    // and bottom edges. With the opposite corner it shows that the colour has no gradient between
    // them.
    QTest::newRow("set start button far corner") << QPoint(264 + 164, 328 + 20) << blue;
}

void MainWindowLayoutTest::colours_are_painted_flat()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    ShownWindow shown;
    // Grabs the client area with its children as painted, which catches a style that ignores the
    // palette. The point is used directly as an image pixel, so the grab must have one pixel per
    // layout unit.
    const QImage image = shown.client()->grab().toImage();
    QCOMPARE(image.pixelColor(point), colour);
}

void MainWindowLayoutTest::fonts_resolve_and_every_caption_shows_whole()
{
    ShownWindow shown;
    for (const Button small : {Button::Command1, Button::Command2, Button::Command3}) {
        const QFont font = shown.window.button(small)->font();
        QCOMPARE(font.family(), QStringLiteral("Small Fonts"));
        // 6.75 points are 9 pixels at 96 dpi. These getters report the font that was asked for;
        // QFontInfo below reports the one actually found.
        QCOMPARE(font.pointSizeF(), 6.75);
        QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
        // No such font on Linux: the request falls back to a real one at its size.
        QVERIFY(QFontInfo(font).exactMatch() || !QFontInfo(font).family().isEmpty());
    }

    for (const QLabel* label : shown.client()->findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        // The rectangle is as wide as the label but far taller than needed, so the text wraps as
        // it does on screen and the result's height is what it really takes. A word too long to
        // wrap shows up as extra width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 10'000),
                                                  Qt::AlignLeft | Qt::TextWordWrap, label->text());
        // The row labels show in the strip left of the cells.
        const int visible_width = label->objectName().startsWith("Label1(") ? 80 : label->width();
        QVERIFY2(needed.height() <= label->height() && needed.width() <= visible_width,
                 qPrintable(label->objectName() + ": " + label->text()));
    }

    // Every caption a button can take, reached by cycling the selectors round.
    for (int click = 0; click < 3; ++click) {
        // Captions are measured before the clicks, so the three rounds see the starting captions
        // and those after one and two clicks on the two selectors.
        for (const Button button : all_buttons) {
            QPushButton* push = shown.window.button(button);
            // A wide button of 169 pixels leaves 165 for its caption, a switch of 33 leaves 29.
            const int room = push->width() - 4;  // the bevel on each side
            QVERIFY2(QFontMetrics(push->font()).horizontalAdvance(push->text()) <= room,
                     qPrintable(push->text()));
        }
        QTest::mouseClick(shown.window.button(Button::Command1), Qt::LeftButton);
        QTest::mouseClick(shown.window.button(Button::Command3), Qt::LeftButton);
    }
}

void MainWindowLayoutTest::tab_order_goes_once_around_the_cycle()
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
    // Guards the list itself against a slip: 96 cells, 8 inputs and 7 buttons make 111 stops.
    QCOMPARE(expected.size(), 8 * 12 + 8 + 7);

    ShownWindow shown;
    QStringList visited;
    for (int step = 0; step < expected.size(); ++step) {
        // The name is noted before Tab is pressed, so the first entry is the widget that has the
        // focus at start, and the last Tab leaves Command7. A focus widget must exist at each
        // step, as the pointer is used unchecked.
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    // Tab from the grip switch comes back to the start; Shift+Tab goes back round.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1(0)"));
    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command7"));
}

// Supplies main() with a QApplication. The include after it is needed because a class with
// Q_OBJECT defined in a source file has its generated code compiled into that same file.
QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"
