// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout on the offscreen platform: its frame, where each widget
// stands in which colours and with which caption, its fonts, and the tab order. The
// colour probes and the tab order are tables shared with the web edition's test
// (tests/tables/).

#include "table_file.h"
#include "window_fixture.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QtTest>

using sheet::Button;

namespace {

// Compared exactly, with palette entries and with painted pixels alike, so a shade that is off by
// one in a channel fails.
const QColor light_grey(224, 224, 224);
const QColor aqua(0, 192, 192);
const QColor blue(0, 0, 255);

// Places in pixels at 96 dpi from the top-left corner of the client area.
QRect cell_rect(int column, int row)
{
    // Columns step by 48 and a cell is 41 wide, which leaves 7 pixels between neighbours. Rows
    // step by 24 and a cell is 25 high, so the bottom line of one row is the top line of the next.
    // Text3(2), column 2 and row 2, starts at 256 + 96 = 352 and 32 + 48 = 80.
    return {256 + 48 * column, 32 + 24 * row, 41, 25};
}

}  // namespace

// Qt Test calls the private slots in turn, and calls a slot once per row where a slot of the same
// name ending in _data supplies rows. Each check opens a ShownWindow of its own, so clicks and
// focus changes in one do not carry over to the next.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the data slots too, so the look is in place when
    // widget_places_colours_and_captions_data() reads the button colour from the application
    // palette.
    void initTestCase() { gui::apply_application_look(); }

    void the_window_frame();
    void widget_places_colours_and_captions_data();
    void widget_places_colours_and_captions();
    void colours_are_painted_flat_data();
    void colours_are_painted_flat();
    void fonts_resolve_and_every_caption_shows_whole();
    void tab_order_goes_once_around_the_cycle();
};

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
    // Equal minimum and maximum sizes leave the user no way to resize the window.
    QCOMPARE(shown.window.minimumSize(), shown.window.maximumSize());
    QCOMPARE(shown.window.size(), QSize(631, shown.window.menuBar()->height() + 366));
    // The client area's corner stands where the layout puts it on the screen.
    QCOMPARE(shown.client()->mapToGlobal(QPoint(0, 0)), QPoint(6, 47));

    // The order counts as well as the names: main_window_test.cpp reaches ABOUT by its index, 1.
    const QList<QAction*> commands = shown.window.menuBar()->actions();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands[0]->text(), QStringLiteral("PRINT"));
    QCOMPARE(commands[0]->objectName(), QStringLiteral("PRINT"));
    QCOMPARE(commands[1]->text(), QStringLiteral("ABOUT"));
    QCOMPARE(commands[1]->objectName(), QStringLiteral("about"));
    for (const QAction* command : commands) {
        // With no menu attached, a click on the entry runs the command at once instead of opening
        // a submenu.
        QCOMPARE(command->menu(), nullptr);
        QVERIFY(command->shortcut().isEmpty());
    }
}

// Gives one row per widget: 8 headings, 96 cells, 12 club names, 8 inputs with their 8 labels, and
// 7 buttons, 139 in all. The numbers are written out here and not asked of the window, so a change
// of layout has to be made in both.
void MainWindowLayoutTest::widget_places_colours_and_captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("caption");
    // Held as int because the role column is declared int: Qt Test checks the type of a streamed
    // value against its column, and the enum itself would not match.
    const int base = QPalette::Base;
    const int window = QPalette::Window;
    const int button = QPalette::Button;

    const QStringList headers = {"club length",  "head weight", "shaft weight", "grip weight",
                                 "swing weight", "MOI",         "tip trim",     "butt trim"};
    for (int column = 0; column < 8; ++column) {
        // Headings are Label2 to Label9, as Label1 is the name the club names share: column 0
        // gives Label2.
        const QString label = QStringLiteral("Label%1").arg(column + 2);
        QTest::newRow(qPrintable(label + " heads column " + QString::number(column + 1)))
            << label << QRect(256 + 48 * column, 0, 41, 33) << window << light_grey
            << headers[column];
        for (int row = 0; row < 12; ++row) {
            // The name counts columns from 1 and rows from 0, so the first cell is Text1(0) and
            // the last is Text8(11).
            const QString cell = QStringLiteral("Text%1(%2)").arg(column + 1).arg(row);
            QTest::newRow(qPrintable("cell " + cell))
                << cell << cell_rect(column, row) << base << light_grey << QString();
        }
    }

    const QStringList clubs = {"1 IRON", "2 IRON", "3 IRON", "4 IRON", "5 IRON",     "6 IRON",
                               "7 IRON", "8 IRON", "9 IRON", "WEDGE",  "SAND WEDGE", "LOB WEDGE"};
    for (int row = 0; row < 12; ++row) {
        const QString label = QStringLiteral("Label1(%1)").arg(row);
        // The last club name is 8 pixels narrower than the others. They start at 176 and run on
        // past 256, where the cells begin.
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
    // Tops step by 40, from 8 to 288. Captions are compared to the letter, so the space that ends
    // the first one counts.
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
        // The label covers x from 0 to 136 and its box starts at 136, so the two share one column
        // of pixels.
        QTest::newRow(qPrintable(QString("input label ") + row.label))
            << QString(row.label) << QRect(0, row.top, 137, 25) << window << light_grey
            << QString(row.caption);
        QTest::newRow(qPrintable(QString("input ") + row.input))
            << QString(row.input) << QRect(136, row.top, 33, 25) << base << aqua << QString();
    }

    // Taken from the application palette and not fixed as a number, so the expected grey follows
    // the look that initTestCase() applied.
    const QColor button_grey = QApplication::palette().color(QPalette::Button);
    // A switch starts 24 pixels below the top of its input, on the last line of that 25-pixel box:
    // the raw shaft weight at 88 puts this one at 112.
    QTest::newRow("shaft-weight switch below the raw shaft weight")
        << "Command5" << QRect(136, 112, 33, 17) << button << button_grey << "ON";
    QTest::newRow("length switch below the length change")
        << "Command4" << QRect(136, 192, 33, 17) << button << button_grey << "ON";
    QTest::newRow("head-weight switch below the head weight change")
        << "Command6" << QRect(136, 272, 33, 17) << button << button_grey << "ON";
    QTest::newRow("grip switch below the grip weight")
        << "Command7" << QRect(136, 312, 33, 17) << button << button_grey << "ON";
    // Starts 24 below the tip trim input at 208, and is as wide as a label and its box together:
    // 136 + 33 = 169.
    QTest::newRow("trim direction across the panel")
        << "Command3" << QRect(0, 232, 169, 17) << button << button_grey
        << "1 IRON THRU LOB WEDGE TIP TRIM";
    QTest::newRow("set start in blue") << "Command1" << QRect(264, 328, 169, 25) << button << blue
                                       << "CALCULATE 3 IRON - LOB WEDGE";
    QTest::newRow("CALCULATE") << "Command2" << QRect(456, 328, 169, 25) << button << button_grey
                               << "CALCULATE";
}

// Looks the name up in three places in turn: the captions the client area draws, the controls,
// then the labels that are widgets. What is found decides which checks run, so a table row holds
// whether its caption is drawn or is a QLabel.
void MainWindowLayoutTest::widget_places_colours_and_captions()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    QFETCH(QString, caption);

    ShownWindow shown;
    if (QAccessibleInterface* drawn = shown.caption(name)) {
        // A caption of the sheet, drawn by the client area: its place as a screen reader
        // is told it, its colour as it shows.
        const QRect on_screen = drawn->rect();
        QCOMPARE(QRect(shown.client()->mapFromGlobal(on_screen.topLeft()), on_screen.size()),
                 place);
        QCOMPARE(drawn->text(QAccessible::Name), caption);
        const QImage image = shown.client()->grab().toImage();
        // The probe lies one pixel in from the left edge and one up from the last line. For 1
        // IRON, at 176, 32 and 17 high, that is 177, 47, in the strip the cells leave free. The
        // image is in device pixels, so this relies on a scale of 1.
        QCOMPARE(image.pixelColor(place.left() + 1, place.bottom() - 1), colour);
        return;
    }
    QWidget* widget = shown.control(name);
    if (widget == nullptr) {
        widget = shown.client()->findChild<QLabel*>(name);
    }
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(widget->parentWidget(), shown.client());
    QCOMPARE(widget->geometry(), place);
    // This is the colour the widget is set to use, not what reaches the screen;
    // colours_are_painted_flat() looks at the pixels.
    QCOMPARE(widget->palette().color(static_cast<QPalette::ColorRole>(role)), colour);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->wordWrap());
        // Without this a plain QLabel lets its parent show through, and the palette colour checked
        // above would not be seen.
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(push->text(), caption);
        QVERIFY(!push->isDefault());
        QVERIFY(!push->autoDefault());
    } else {
        // Neither a label nor a button, so it has to be a text box; anything else gives null here
        // and fails. The caption column is not used for boxes.
        auto* box = qobject_cast<QLineEdit*>(widget);
        QVERIFY(box != nullptr);
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->maxLength(), gui::SheetBox::typed_length_limit);
        QVERIFY(box->alignment().testFlag(Qt::AlignLeft));
    }
}

void MainWindowLayoutTest::colours_are_painted_flat_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    // Points inside each widget's frame, clear of its caption, shared with the web
    // edition's test.
    const QList<QStringList> rows = read_table(QStringLiteral("colour_probes.txt"));
    QVERIFY2(!rows.isEmpty(), "tests/tables/colour_probes.txt has no rows or cannot be read");
    for (const QStringList& row : rows) {
        // A row holds a name, a place as x and y with spaces between, and a colour. value() gives
        // an empty string for a missing field, so a short row gets as far as the check below and
        // is reported there; plain indexing starts only after it.
        const QStringList place = row.value(1).split(u' ', Qt::SkipEmptyParts);
        const QColor colour = QColor::fromString(row.value(2));
        QVERIFY2(row.size() == 3 && place.size() == 2 && colour.isValid(),
                 qPrintable(row.join(u'|')));
        QTest::newRow(qPrintable(row[0])) << QPoint(place[0].toInt(), place[1].toInt()) << colour;
    }
}

void MainWindowLayoutTest::colours_are_painted_flat()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    ShownWindow shown;
    // grab() renders the client area with its children, so shading that the style adds shows up
    // here although the palette would not tell of it.
    const QImage image = shown.client()->grab().toImage();
    QCOMPARE(image.pixelColor(point), colour);
}

void MainWindowLayoutTest::fonts_resolve_and_every_caption_shows_whole()
{
    ShownWindow shown;
    for (const Button small : {Button::Command1, Button::Command2, Button::Command3}) {
        const QFont font = shown.window.button(small)->font();
        // Asked for only where it is installed; elsewhere the window's own family.
        QCOMPARE(font.family(), QFontDatabase::families().contains(QStringLiteral("Small Fonts"),
                                                                   Qt::CaseInsensitive)
                                    ? QStringLiteral("Small Fonts")
                                    : QApplication::font().family());
        // At 96 dpi this is 6.75 * 96 / 72 = 9 pixels.
        QCOMPARE(font.pointSizeF(), 6.75);
        QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
        // No such font on Linux: the request falls back to a real one at its size.
        QVERIFY(QFontInfo(font).exactMatch() || !QFontInfo(font).family().isEmpty());
    }

    const gui::SheetSurface& surface = *shown.window.surface();
    for (int caption = 0; caption < gui::SheetSurface::caption_count; ++caption) {
        const QRect place = surface.caption_place(caption);
        // The text wraps at the caption's own width and has ample height to grow into, so the
        // height it needs can be compared. The width is compared too, because a single word wider
        // than the line cannot wrap and sticks out.
        const QRect needed = surface.fontMetrics().boundingRect(QRect(0, 0, place.width(), 10'000),
                                                                Qt::AlignLeft | Qt::TextWordWrap,
                                                                surface.caption(caption));
        // The club names show in the strip left of the cells.
        const int visible_width = caption < 12 ? 80 : place.width();
        // A club name wraps at its full width, not at the strip's, so its one line must fit in the
        // 256 - 176 = 80 pixels left of the cells.
        QVERIFY2(needed.height() <= place.height() && needed.width() <= visible_width,
                 qPrintable(surface.caption(caption)));
    }
    // The same measure for captions that are QLabel widgets. These have no index, so a club name
    // is told by its object name. Where the window has no such labels, the loop has nothing to
    // check.
    for (const QLabel* label : shown.client()->findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 10'000),
                                                  Qt::AlignLeft | Qt::TextWordWrap, label->text());
        // The row labels show in the strip left of the cells.
        const int visible_width = label->objectName().startsWith("Label1(") ? 80 : label->width();
        QVERIFY2(needed.height() <= label->height() && needed.width() <= visible_width,
                 qPrintable(label->objectName() + ": " + label->text()));
    }

    // Every caption a button can take, reached by cycling the selectors round.
    for (int click = 0; click < 3; ++click) {
        // Measured before the clicks, so the three passes see the captions after none, one and two
        // clicks on each selector.
        for (const Button button : all_buttons) {
            QPushButton* push = shown.window.button(button);
            // A switch 33 pixels wide has 29 for its caption.
            const int room = push->width() - 4;  // the bevel on each side
            QVERIFY2(QFontMetrics(push->font()).horizontalAdvance(push->text()) <= room,
                     qPrintable(push->text() + " in " + QFontInfo(push->font()).family()));
        }
        QTest::mouseClick(shown.window.button(Button::Command1), Qt::LeftButton);
        QTest::mouseClick(shown.window.button(Button::Command3), Qt::LeftButton);
    }
}

void MainWindowLayoutTest::tab_order_goes_once_around_the_cycle()
{
    // Written out name by name in the table shared with the web edition's test, apart
    // from the table the window builds its order from.
    QStringList expected;
    for (const QStringList& row : read_table(QStringLiteral("tab_order.txt"))) {
        expected << row[0];
    }
    // 96 cells, 8 inputs and 7 buttons make 111 stops. A table that could not be read fails here,
    // where an empty one would leave the loop below with nothing to do.
    QCOMPARE(expected.size(), 8 * 12 + 8 + 7);

    ShownWindow shown;
    QStringList visited;
    for (int step = 0; step < expected.size(); ++step) {
        // The name is noted before Tab is pressed, so the first entry is the widget focused on
        // opening, and the Tab after the last entry should lead back to it.
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    // Tab from the grip switch comes back to the start; Shift+Tab goes back round.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1(0)"));
    // The toolkit reports Shift+Tab as a key of its own, Backtab with Shift held, so that is what
    // is sent.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command7"));
}

// Supplies main() with an application object and runs the class. The moc file is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"
