// SPDX-License-Identifier: GPL-3.0-or-later
// The first thing a user or a screen reader does to a cell nothing has touched yet, which
// the window draws without a box of its own: the cell gets its box, and what follows is
// what follows on a box (caret, selection, menu, text, undo). Pointer events go in
// through the window, as the platform delivers them, so that the toolkit finds the
// widget under the pointer itself.

#include "window_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointingDevice>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using sheet::Column;

// The untouched cell: the MOI of the 4 iron, which no fill rewrites when it is edited,
// with a text written by the sheet, as CALCULATE writes one.
constexpr Column column = Column::Text6;
constexpr int row = 3;
// Its accessible object among the client area's children: after the twelve club names,
// five columns of a caption and twelve cells each, then this column's caption.
constexpr int accessible_index = 12 + 5 * 13 + 1 + row;

// A window whose untouched cell shows "249".
struct UntouchedCell : ShownWindow {
    UntouchedCell() { sheet.set_text(column, row, "249"); }
};

QPoint in_window(const ShownWindow& shown, QPoint in_client)
{
    return shown.client()->mapTo(&shown.window, in_client);
}

// Where the cell's text starts and how wide its first characters are, in client pixels.
QPoint text_point(const ShownWindow& shown, int characters)
{
    const QRect place = shown.window.surface()->cell_place(column, row);
    const QFontMetrics metrics = shown.client()->fontMetrics();
    // The frame (2) and the box's margin (2), then the characters.
    const int x = place.left() + 4 +
                  metrics.horizontalAdvance(shown.shown_text(column, row).left(characters));
    return {x, place.center().y()};
}

struct After {
    QString text;      // the box's text
    int caret;         // where its caret stands
    QString selected;  // what is selected
    bool menu;         // whether its context menu is open
    bool undo;         // whether the box has something to undo
};

using Action = std::function<void(ShownWindow&)>;

}  // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(After)

class FirstActionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { gui::apply_application_look(); }

    void the_first_action_on_a_cell_is_a_boxs_data();
    void the_first_action_on_a_cell_is_a_boxs();
    void undo_after_the_first_keystroke_gives_the_text_back();
};

void FirstActionTest::the_first_action_on_a_cell_is_a_boxs_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<After>("after");

    QTest::newRow("click between the digits: the caret there") << Action([](ShownWindow& shown) {
        QTest::mouseClick(shown.window.windowHandle(), Qt::LeftButton, {},
                          in_window(shown, text_point(shown, 2)));
    }) << After{"249", 2, "", false, false};
    QTest::newRow("double-click: the number selected") << Action([](ShownWindow& shown) {
        QTest::mouseDClick(shown.window.windowHandle(), Qt::LeftButton, {},
                           in_window(shown, text_point(shown, 1)));
    }) << After{"249", 3, "249", false, false};
    QTest::newRow("drag from the start past the second digit: those selected")
        << Action([](ShownWindow& shown) {
               QWindow* window = shown.window.windowHandle();
               QTest::mousePress(window, Qt::LeftButton, {},
                                 in_window(shown, text_point(shown, 0)));
               QTest::mouseMove(window, in_window(shown, text_point(shown, 1)));
               QTest::mouseMove(window, in_window(shown, text_point(shown, 2)));
               QTest::mouseRelease(window, Qt::LeftButton, {},
                                   in_window(shown, text_point(shown, 2)));
           })
        << After{"249", 2, "24", false, false};
    QTest::newRow("right-click: the box's own menu") << Action([](ShownWindow& shown) {
        QTest::mouseClick(shown.window.windowHandle(), Qt::RightButton, {},
                          in_window(shown, text_point(shown, 1)));
    }) << After{"249", 0, "", true, false};
    QTest::newRow("middle-click: the selection pasted where the platform has one")
        << Action([](ShownWindow& shown) {
               if (QGuiApplication::clipboard()->supportsSelection()) {
                   QGuiApplication::clipboard()->setText(QStringLiteral("7"),
                                                         QClipboard::Selection);
               }
               QTest::mouseClick(shown.window.windowHandle(), Qt::MiddleButton, {},
                                 in_window(shown, text_point(shown, 3)));
           })
        << (QGuiApplication::clipboard()->supportsSelection() ? After{"2497", 4, "", false, true}
                                                              : After{"249", 3, "", false, false});
    QTest::newRow("a touch: the caret where the finger went") << Action([](ShownWindow& shown) {
        static QPointingDevice* screen = QTest::createTouchDevice();
        QTest::touchEvent(shown.window.windowHandle(), screen)
            .press(0, in_window(shown, text_point(shown, 1)));
        QTest::touchEvent(shown.window.windowHandle(), screen)
            .release(0, in_window(shown, text_point(shown, 1)));
    }) << After{"249", 1, "", false, false};
    QTest::newRow("Tab in from the cell before: all selected") << Action([](ShownWindow& shown) {
        // The MOIs run down from the 2 iron after the top row.
        shown.window.cell_box(column, row - 1)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }) << After{"249", 3, "249", false, false};
    QTest::newRow("Shift+Tab in from the cell after: all selected")
        << Action([](ShownWindow& shown) {
               shown.window.cell_box(column, row + 1)->setFocus(Qt::MouseFocusReason);
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
           })
        << After{"249", 3, "249", false, false};
    QTest::newRow("a screen reader's focus: the caret at the start")
        << Action([](ShownWindow& shown) {
               QAccessibleInterface* area = QAccessible::queryAccessibleInterface(shown.client());
               QAccessibleInterface* cell = area->child(accessible_index);
               cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
           })
        << After{"249", 0, "", false, false};
    QTest::newRow("a screen reader's text: taken by the sheet") << Action([](ShownWindow& shown) {
        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(shown.client());
        QAccessibleInterface* cell = area->child(accessible_index);
        cell->setText(QAccessible::Value, QStringLiteral("250"));
        cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    }) << After{"250", 3, "", false, false};
    QTest::newRow("a text dropped after the first digit") << Action([](ShownWindow& shown) {
        QMimeData data;
        data.setText(QStringLiteral("0"));
        const QPoint point = text_point(shown, 1);
        // No widget of its own there: the client area takes the drag.
        QVERIFY(shown.client()->childAt(point) == nullptr);
        QWidget* target = shown.client();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        shown.window.cell_box(column, row)->setFocus(Qt::MouseFocusReason);
    }) << After{"2049", 2, "", false, true};
}

void FirstActionTest::the_first_action_on_a_cell_is_a_boxs()
{
    QFETCH(Action, action);
    QFETCH(After, after);
    UntouchedCell shown;
    QVERIFY(shown.window.surface()->made_box(column, row) == nullptr);
    action(shown);
    if (QTest::currentTestFailed()) {
        return;
    }

    gui::SheetBox* box = shown.window.surface()->made_box(column, row);
    QVERIFY(box != nullptr);
    QVERIFY(box->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->text(), after.text);
    QCOMPARE(box->cursorPosition(), after.caret);
    QCOMPARE(box->selectedText(), after.selected);
    QCOMPARE(box->isUndoAvailable(), after.undo);
    QCOMPARE(shown.sheet.text(column, row), after.text.toStdString());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu != nullptr, after.menu);
    if (menu != nullptr) {
        // The box's own menu, with its edit commands.
        QVERIFY(!menu->actions().isEmpty());
        menu->close();
    }
    expect_window_shows_sheet(shown);
}

void FirstActionTest::undo_after_the_first_keystroke_gives_the_text_back()
{
    UntouchedCell shown;
    QTest::mouseClick(shown.window.windowHandle(), Qt::LeftButton, {},
                      in_window(shown, text_point(shown, 3)));
    QTest::keyClicks(QApplication::focusWidget(), "0");
    QCOMPARE(shown.sheet.text(column, row), std::string("2490"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shown.sheet.text(column, row), std::string("249"));
    QCOMPARE(shown.window.cell_box(column, row)->text(), QStringLiteral("249"));
    expect_window_shows_sheet(shown);
}

QTEST_MAIN(FirstActionTest)
#include "first_action_test.moc"
