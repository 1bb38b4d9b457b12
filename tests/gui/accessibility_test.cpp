// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears: every box, button and label of the main window has a
// name through the toolkit's accessibility interface, made of the captions the window
// shows. The table of names is shared with the web edition's test
// (tests/tables/accessible_names.txt).

#include "table_file.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QSet>
#include <QtTest>

using sheet::Button;

namespace {

// A widget with no accessible interface gives an empty name, so a comparison with a real name
// fails in the calling test instead of dereferencing null.
QString accessible_name(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

// The description is a text apart from the name: a button's name follows its caption, while this
// one goes on telling what the button is for. Null is handled as in accessible_name.
QString accessible_description(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Description) : QString();
}

}  // namespace

// Each test function builds its own ShownWindow, so no edit, click or focus carries over from one
// test or data row to the next.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the other slots, so the look is in place before the first
    // window is built.
    void initTestCase() { gui::apply_application_look(); }

    // QtTest pairs a slot with its _data slot by name and runs it once for each row, so the two
    // must be renamed together.
    void names_data();
    void names();
    void every_control_has_a_name_and_every_box_its_own();
    void a_button_is_named_by_its_caption_as_it_changes();
    void input_labels_name_their_boxes();
    void a_readers_edit_of_an_untouched_box_lands_in_the_sheet_data();
    void a_readers_edit_of_an_untouched_box_lands_in_the_sheet();
    void a_cell_is_one_object_before_and_after_its_first_focus();
};

void AccessibilityTest::names_data()
{
    // The column names and types must match the QFETCH lines of names().
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("name");
    const QList<QStringList> rows = read_table(QStringLiteral("accessible_names.txt"));
    // A table without rows would leave nothing to compare, so it counts as a failure.
    QVERIFY2(!rows.isEmpty(), "tests/tables/accessible_names.txt has no rows or cannot be read");
    for (const QStringList& row : rows) {
        // A row has three fields: the label of the test row, the object name to look up, and the
        // expected accessible name.
        QVERIFY2(row.size() == 3, qPrintable(row.join(u'|')));
        QTest::newRow(qPrintable(row[0])) << row[1] << row[2];
    }
}

void AccessibilityTest::names()
{
    QFETCH(QString, widget);
    QFETCH(QString, name);
    ShownWindow shown;
    // The object name is tried as a control first, then as a caption, which comes as an accessible
    // interface rather than a widget, and last as a QLabel of the client area. A name that none of
    // them knows fails with that name in the message.
    if (QWidget* found = shown.control(widget)) {
        QCOMPARE(accessible_name(found), name);
    } else if (QAccessibleInterface* caption = shown.caption(widget)) {
        QCOMPARE(caption->text(QAccessible::Name), name);
        QCOMPARE(caption->role(), QAccessible::StaticText);
    } else {
        auto* label = shown.client()->findChild<QLabel*>(widget);
        QVERIFY2(label != nullptr, qPrintable(widget));
        QCOMPARE(accessible_name(label), name);
    }
}

void AccessibilityTest::every_control_has_a_name_and_every_box_its_own()
{
    ShownWindow shown;
    // As a screen reader walks the client area: the 20 captions and 96 cells of the
    // sheet, then the 8 input labels, the 8 inputs and the 7 buttons.
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(shown.client());
    QCOMPARE(area->childCount(), 20 + 96 + 8 + 8 + 7);
    QSet<QString> box_names;
    int boxes = 0;
    int captions = 0;
    for (int index = 0; index < area->childCount(); ++index) {
        QAccessibleInterface* child = area->child(index);
        QVERIFY(child != nullptr && child->isValid());
        // The tree has to agree in both directions: the child found at an index reports that index
        // and this parent.
        QCOMPARE(area->indexOfChild(child), index);
        QCOMPARE(child->parent(), area);
        const QString name = child->text(QAccessible::Name);
        // A name of blanks alone counts as no name.
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(QString::number(index)));
        // Cells and inputs are both editable text. Buttons match neither branch, so here only
        // their name and place in the tree are checked.
        if (child->role() == QAccessible::EditableText) {
            ++boxes;
            box_names.insert(name);
            QVERIFY(child->textInterface() != nullptr && child->editableTextInterface() != nullptr);
        } else if (child->role() == QAccessible::StaticText) {
            ++captions;
            QVERIFY(child->state().readOnly);
        }
    }
    QCOMPARE(boxes, 8 * 12 + 8);
    // A set drops duplicates, so equal sizes mean that no two boxes share a name: with one shared
    // pair the set would hold 103 names for 104 boxes.
    QCOMPARE(box_names.size(), boxes);
    QCOMPARE(captions, 20 + 8);
    for (const Button button : all_buttons) {
        QVERIFY(!accessible_description(shown.window.button(button)).isEmpty());
    }
}

void AccessibilityTest::a_button_is_named_by_its_caption_as_it_changes()
{
    ShownWindow shown;
    QPushButton* length_switch = shown.window.button(Button::Command4);
    QTest::mouseClick(length_switch, Qt::LeftButton);
    // The click has changed the caption, and the name must follow it; the description must still
    // tell what is switched.
    QCOMPARE(accessible_name(length_switch), QStringLiteral("OFF"));
    QCOMPARE(accessible_description(length_switch), QStringLiteral("club length fill switch"));
    QPushButton* trim_direction = shown.window.button(Button::Command3);
    QTest::mouseClick(trim_direction, Qt::LeftButton);
    // Compared with the button's own caption, so the check holds whichever direction the click
    // leads to.
    QCOMPARE(accessible_name(trim_direction), trim_direction->text());
}

void AccessibilityTest::input_labels_name_their_boxes()
{
    ShownWindow shown;
    for (QLabel* label : shown.client()->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr) {
            continue;
        }
        QCOMPARE(accessible_name(label->buddy()), label->text().trimmed());
    }
    // The loop skips labels without a buddy and would pass if none had one, or if a label named
    // the wrong box. This fixes one pair by object name.
    QCOMPARE(shown.client()->findChild<QLabel*>(QStringLiteral("Label17"))->buddy(),
             shown.window.input_box(sheet::Input::Text16));
}

// A screen reader writes a text through the box's accessible interface, which the
// toolkit sets as a program sets it: the sheet takes it as the user's edit all the same.
void AccessibilityTest::a_readers_edit_of_an_untouched_box_lands_in_the_sheet_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("the MOI of the lob wedge, its whole text set") << "Text6(11)"
                                                                  << "2650" << false;
    // Inserting at position 0 puts the new text before the old: "7" into a box showing "12" would
    // give "712".
    QTest::newRow("the butt trim of the wedge, text inserted") << "Text8(9)"
                                                               << "7" << true;
    QTest::newRow("the grip weight input, whose fill writes the column") << "Text15"
                                                                         << "52" << false;
}

void AccessibilityTest::a_readers_edit_of_an_untouched_box_lands_in_the_sheet()
{
    QFETCH(QString, box);
    QFETCH(QString, written);
    QFETCH(bool, inserted);
    ShownWindow shown;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(shown.control(box));
    QVERIFY(face != nullptr && face->editableTextInterface() != nullptr);
    // Read before the edit, since the expected text of an insertion is built from it.
    const QString before = face->text(QAccessible::Value);
    if (inserted) {
        face->editableTextInterface()->insertText(0, written);
    } else {
        face->setText(QAccessible::Value, written);
    }
    const QString expected = inserted ? written + before : written;
    QCOMPARE(face->text(QAccessible::Value), expected);
    // The name belongs either to a cell or to an input, so both sets are searched. Without this
    // flag a misspelt name in the data would match nothing and pass unchecked.
    bool found = false;
    for (const sheet::Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            if (box == QString::fromStdString(sheet::cell_object_name(column, row))) {
                QCOMPARE(from_sheet(shown.sheet.text(column, row)), expected);
                found = true;
            }
        }
    }
    for (const sheet::Input input : all_inputs) {
        if (box == QString::fromStdString(std::string(sheet::control_name(input)))) {
            QCOMPARE(from_sheet(shown.sheet.text(input)), expected);
            // The fill wrote the grip weight down its column.
            QCOMPARE(shown.shown_text(sheet::Column::Text4, 11), expected);
            found = true;
        }
    }
    QVERIFY(found);
    expect_window_shows_sheet(shown);
}

void AccessibilityTest::a_cell_is_one_object_before_and_after_its_first_focus()
{
    ShownWindow shown;
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(shown.client());
    // The 3 iron's head weight: after the club names, the first column's caption and
    // cells, the second column's caption, and two cells down.
    const int index = 12 + 13 + 1 + 2;
    QAccessibleInterface* cell = area->child(index);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("3 IRON head weight"));
    const QAccessible::Id id = QAccessible::uniqueId(cell);
    QVERIFY(!cell->state().focused);

    QAccessibleActionInterface* actions = cell->actionInterface();
    QVERIFY(actions != nullptr);
    // Focus is given through the accessible action, as a screen reader does it, not by a click or
    // a key.
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(cell->state().focused);
    // The child is fetched anew, so an object replaced on focus would show up as a different id.
    QCOMPARE(QAccessible::uniqueId(area->child(index)), id);
    // The focused widget must answer with the very object that stood for the cell before, not with
    // a second one beside it.
    QCOMPARE(QAccessible::queryAccessibleInterface(QApplication::focusWidget()), cell);
    QCOMPARE(area->focusChild(), cell);

    // Tab takes the focus away again: the state must follow, while the object keeps its id and its
    // place among the children.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!cell->state().focused);
    QCOMPARE(QAccessible::uniqueId(area->child(index)), id);
    QCOMPARE(area->indexOfChild(cell), index);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
