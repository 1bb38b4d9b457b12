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

// Qt keeps the returned interface in its own cache, so it is not deleted here. A null widget or
// one without an interface gives an empty name, which the tests then report as a mismatch instead
// of crashing.
QString accessible_name(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

QString accessible_description(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Description) : QString();
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the look is in place before a window is
    // built.
    void initTestCase() { gui::apply_application_look(); }

    // Qt Test pairs this with names() by the _data suffix and runs names() once for each row
    // added.
    void names_data();
    void names();
    void every_widget_has_a_name_and_every_box_its_own();
    void a_button_is_named_by_its_caption_as_it_changes();
    void input_labels_name_their_boxes();
};

void AccessibilityTest::names_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("name");
    const QList<QStringList> rows = read_table(QStringLiteral("accessible_names.txt"));
    // An unreadable table has to fail here, since without rows names() would have nothing to
    // compare.
    QVERIFY2(!rows.isEmpty(), "tests/tables/accessible_names.txt has no rows or cannot be read");
    for (const QStringList& row : rows) {
        // The size is checked before indexing: field 0 labels the test row, field 1 is the
        // widget's object name and field 2 the expected accessible name.
        QVERIFY2(row.size() == 3, qPrintable(row.join(u'|')));
        QTest::newRow(qPrintable(row[0])) << row[1] << row[2];
    }
}

void AccessibilityTest::names()
{
    QFETCH(QString, widget);
    QFETCH(QString, name);
    ShownWindow shown;
    auto* found = shown.client()->findChild<QWidget*>(widget);
    QVERIFY(found != nullptr);
    QCOMPARE(accessible_name(found), name);
}

void AccessibilityTest::every_widget_has_a_name_and_every_box_its_own()
{
    ShownWindow shown;
    QSet<QString> box_names;
    int boxes = 0;
    for (QWidget* widget : shown.client()->findChildren<QWidget*>()) {
        const QString name = accessible_name(widget);
        // Trimmed first, so a name made only of spaces counts as missing.
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(widget->objectName()));
        if (qobject_cast<QLineEdit*>(widget) != nullptr) {
            ++boxes;
            box_names.insert(name);
        }
    }
    // 104 boxes: eight for each of twelve rows, plus eight more. The set drops duplicates, so two
    // boxes sharing a name would leave 103 names against 104 boxes.
    QCOMPARE(boxes, 8 * 12 + 8);
    QCOMPARE(box_names.size(), boxes);
    for (const Button button : all_buttons) {
        QVERIFY(!accessible_description(shown.window.button(button)).isEmpty());
    }
}

// The name follows the caption, so the description has to carry the button's fixed purpose: after
// the click the name reads OFF while the description still tells which switch it is.
void AccessibilityTest::a_button_is_named_by_its_caption_as_it_changes()
{
    ShownWindow shown;
    QPushButton* length_switch = shown.window.button(Button::Command4);
    QTest::mouseClick(length_switch, Qt::LeftButton);
    QCOMPARE(accessible_name(length_switch), QStringLiteral("OFF"));
    QCOMPARE(accessible_description(length_switch), QStringLiteral("club length fill switch"));
    QPushButton* trim_direction = shown.window.button(Button::Command3);
    QTest::mouseClick(trim_direction, Qt::LeftButton);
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
    // The loop skips labels without a buddy and would pass if none had one; this pins one label to
    // its exact box.
    QCOMPARE(shown.client()->findChild<QLabel*>(QStringLiteral("Label17"))->buddy(),
             shown.window.input_box(sheet::Input::Text16));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
