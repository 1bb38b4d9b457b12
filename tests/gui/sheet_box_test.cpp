// SPDX-License-Identifier: GPL-3.0-or-later
// Long texts in the boxes of the main window: what a box keeps of a paste past its
// length limit and hands the sheet, a longer text the sheet writes from elsewhere, and
// the caret and undo with a long text.

#include "allocator/allocator.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QtTest>

using sheet::Column;
using sheet::Input;

namespace {

constexpr int limit = gui::SheetBox::typed_length_limit;

// A number whose digits go on far beyond the precision that decides a double, so that
// a text cut anywhere past its first digits still reads as the same number.
QString long_number(qsizetype length)
{
    QString digits = QStringLiteral("4.");
    while (digits.size() < length) {
        digits += QStringLiteral("0123456789");
    }
    digits.truncate(length);
    return digits;
}

void paste(QWidget* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// A sheet given the same text by a direct call: what the window's sheet must hold.
QStringList texts_after_a_direct_edit(const QString& box_name, const QString& text)
{
    sheet::ProgramBindings bindings;
    sheet::ClubSheet direct{bindings};
    if (box_name == QStringLiteral("Text15")) {
        direct.set_text(Input::Text15, text.toStdString());
    } else {
        direct.set_text(Column::Text1, 0, text.toStdString());
    }
    QStringList texts;
    for (const Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            texts << from_sheet(direct.text(column, row));
        }
    }
    for (const Input input : all_inputs) {
        texts << from_sheet(direct.text(input));
    }
    return texts;
}

}  // namespace

class SheetBoxTest : public QObject {
    Q_OBJECT

private slots:
    // As the program starts: the long pastes here hand their memory back as they do there.
    void initTestCase()
    {
        gui::hand_large_blocks_back_when_freed();
        gui::apply_application_look();
    }

    void a_paste_is_kept_up_to_the_limit_data();
    void a_paste_is_kept_up_to_the_limit();
    void a_longer_text_from_the_sheet_shows_whole();
    void a_long_paste_keeps_caret_and_undo();
};

void SheetBoxTest::a_paste_is_kept_up_to_the_limit_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");  // the box's text before the paste
    QTest::addColumn<int>("caret");       // where the paste goes; -1: over the whole text
    QTest::addColumn<QString>("clipping");
    QTest::addColumn<QString>("kept");

    const QString huge = long_number(1'000'000);
    const QString full = "4" + huge.left(limit - 2) + "0";
    QTest::newRow("a megabyte over the whole club length keeps its beginning")
        << "Text1(0)"
        << "40" << -1 << huge << huge.left(limit);
    QTest::newRow("a megabyte into GRIP WEIGHT IN GRAMS, copied into twelve cells")
        << "Text15"
        << "50" << -1 << huge << huge.left(limit);
    QTest::newRow("into the middle of a text, the text around it stays")
        << "Text1(0)"
        << "40" << 1 << huge << full;
    QTest::newRow("exactly the limit is taken whole")
        << "Text1(0)"
        << "40" << -1 << huge.left(limit) << huge.left(limit);
    QTest::newRow("a box already full takes nothing more")
        << "Text1(0)" << full << 1 << huge << full;
}

void SheetBoxTest::a_paste_is_kept_up_to_the_limit()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, clipping);
    QFETCH(QString, kept);

    ShownWindow shown;
    auto* target = dynamic_cast<gui::SheetBox*>(shown.control(box));
    QVERIFY(target != nullptr);
    target->setFocus();
    target->selectAll();
    paste(target, before);
    QCOMPARE(target->text(), before);
    if (caret < 0) {
        target->selectAll();
    } else {
        target->setCursorPosition(caret);
    }
    paste(target, clipping);

    QCOMPARE(target->text().size(), kept.size());
    QCOMPARE(target->text(), kept);
    // The sheet holds what the box kept, and everything it ran on it shows.
    QCOMPARE(all_texts(shown), texts_after_a_direct_edit(box, kept));
    expect_window_shows_sheet(shown);
}

void SheetBoxTest::a_longer_text_from_the_sheet_shows_whole()
{
    ShownWindow shown;
    const QString longer = long_number(3 * limit);

    // Written by the grip fill into twelve cells, none of them the one being edited.
    shown.sheet.set_text(Input::Text15, longer.toStdString());
    expect_window_shows_sheet(shown);
    gui::SheetBox* first_grip = shown.cell(Column::Text4, 0);
    QCOMPARE(first_grip->text(), longer);
    QCOMPARE(first_grip->cursorPosition(), 0);

    // The user can still shorten it, and the grip fill copies it on.
    first_grip->setFocus();
    first_grip->end(false);
    QTest::keyClick(first_grip, Qt::Key_Backspace);
    QCOMPARE(first_grip->cursorPosition(), longer.size() - 1);
    QCOMPARE(shown.cell(Column::Text4, 11)->text(), longer.chopped(1));
    expect_window_shows_sheet(shown);

    // After a short text from the sheet the box holds a paste to the limit again.
    shown.sheet.set_text(Input::Text15, "52");
    QCOMPARE(first_grip->text(), QStringLiteral("52"));
    first_grip->selectAll();
    paste(first_grip, longer);
    QCOMPARE(first_grip->text(), longer.left(limit));
    QCOMPARE(shown.cell(Column::Text4, 11)->text(), longer.left(limit));
    expect_window_shows_sheet(shown);
}

void SheetBoxTest::a_long_paste_keeps_caret_and_undo()
{
    ShownWindow shown;
    gui::SheetBox* length = shown.cell(Column::Text1, 0);
    const QStringList before = all_texts(shown);
    length->selectAll();
    paste(length, long_number(1'000'000));
    QCOMPARE(length->cursorPosition(), limit);
    const QStringList pasted = all_texts(shown);
    QVERIFY(pasted != before);

    // Typing goes on where the paste ended; leaving the box shows its beginning.
    QTest::keyClick(length, Qt::Key_Backspace);
    QCOMPARE(length->text().size(), limit - 1);
    QTest::keyClick(length, Qt::Key_Tab);
    QCOMPARE(length->cursorPosition(), 0);

    length->setFocus();
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(all_texts(shown), before);
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(all_texts(shown), pasted);
    expect_window_shows_sheet(shown);
}

QTEST_MAIN(SheetBoxTest)
#include "sheet_box_test.moc"
