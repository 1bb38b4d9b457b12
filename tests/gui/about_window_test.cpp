// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: its states, the lines on its surface, and its look.

#include "window_fixture.h"

#include "about_window.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMenuBar>
#include <QtTest>

using gui::AboutWindow;

namespace {

void choose_about(ShownWindow& shown)
{
    shown.window.menuBar()->actions().at(1)->trigger();
}

void finish_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Which of the line slots of the surface, one line of the font high each from the top,
// hold any ink. Lines are written without a background, so ink is any pixel that is
// not transparent.
QList<bool> inked_line_slots(const AboutWindow& about)
{
    const QImage& surface = about.surface();
    const int line_height = QFontMetrics(about.font()).lineSpacing();
    QList<bool> inked_slots;
    for (int top = 0; top < surface.height(); top += line_height) {
        bool inked = false;
        for (int y = top; y < std::min(top + line_height, surface.height()) && !inked; ++y) {
            for (int x = 0; x < surface.width() && !inked; ++x) {
                inked = qAlpha(surface.pixel(x, y)) != 0;
            }
        }
        inked_slots << inked;
    }
    return inked_slots;
}

QList<bool> first_slots_inked(int inked, int slot_count)
{
    QList<bool> inked_slots;
    for (int slot = 0; slot < slot_count; ++slot) {
        inked_slots << (slot < inked);
    }
    return inked_slots;
}

}  // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { gui::apply_application_look(); }

    void the_window_as_laid_out();
    void the_eleven_lines();
    void about_again_writes_below_and_done_starts_fresh();
    void closing_by_the_frame_destroys_the_lines();
    void lines_survive_being_covered();
};

void AboutWindowTest::the_window_as_laid_out()
{
    ShownWindow shown;
    choose_about(shown);
    AboutWindow* about = shown.window.about_window();
    QVERIFY(about != nullptr);
    QCOMPARE(about->objectName(), QStringLiteral("Form2"));
    QCOMPARE(about->windowTitle(), QStringLiteral("Form2"));
    QCOMPARE(about->geometry(), QRect(8, 31, 446, 381));
    QVERIFY(about->isWindow());
    QCOMPARE(about->parentWidget(), nullptr);  // a window of its own, with its own frame
    QCOMPARE(about->palette().color(QPalette::Window), QColor(0, 128, 128));
    QCOMPARE(about->palette().color(QPalette::WindowText), QColor(0, 0, 0));

    const QFont font = about->font();
    QCOMPARE(font.family(), QStringLiteral("Comic Sans MS"));
    QCOMPARE(font.pointSizeF(), 12.0);
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    // fontconfig puts Comic Neue, installed with the program's dependencies, in its place.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Comic Neue"));

    auto* done = about->findChild<QPushButton*>(QStringLiteral("Command1"));
    QVERIFY(done != nullptr);
    QCOMPARE(done->text(), QStringLiteral("DONE"));
    QCOMPARE(done->geometry(), QRect(144, 328, 137, 41));
    QCOMPARE(done->font(), font);
    QVERIFY(!done->isDefault() && !done->autoDefault());
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), done);
}

void AboutWindowTest::the_eleven_lines()
{
    const QStringList lines = AboutWindow::credit_lines();
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[0], QStringLiteral("KORVANE BETA 1"));
    QCOMPARE(lines[1], QStringLiteral("WRITTEN BY ARNVEDT"));
    QCOMPARE(lines[3], QStringLiteral("This program is based on formulas from "));
    QCOMPARE(lines[6], QStringLiteral("The most comprehensive tutorial on clubmaking on the Web"));
    QCOMPARE(lines[8], QStringLiteral("This is a guide to making clubs. The formulas used "));
    QCOMPARE(lines[9], QStringLiteral("are for indication only exact swing weights should "));
    QCOMPARE(lines[10], QStringLiteral("be measured"));
    // The addresses are made up, on domains reserved for examples.
    const QRegularExpression example_domain(QStringLiteral("example\\.(com|org|net)"));
    QVERIFY(lines[2].contains('@') && lines[2].contains(example_domain));
    QVERIFY(lines[4].contains(example_domain));
    QVERIFY(lines[7].contains(example_domain));
    QVERIFY(!lines[5].isEmpty());
}

void AboutWindowTest::about_again_writes_below_and_done_starts_fresh()
{
    ShownWindow shown;
    choose_about(shown);
    QPointer<AboutWindow> first = shown.window.about_window();
    QVERIFY(first != nullptr);
    const int line_height = QFontMetrics(first->font()).lineSpacing();
    const int slot_count = static_cast<int>(inked_line_slots(*first).size());
    QCOMPARE(first->text_position(), QPoint(0, 11 * line_height));
    QCOMPARE(inked_line_slots(*first), first_slots_inked(11, slot_count));

    // ABOUT again: the same window, the lines written again below the first eleven; a
    // third time they run past the bottom edge, and nothing scrolls.
    choose_about(shown);
    QCOMPARE(shown.window.about_window(), first.data());
    QCOMPARE(first->text_position(), QPoint(0, 22 * line_height));
    QCOMPARE(inked_line_slots(*first), first_slots_inked(std::min(22, slot_count), slot_count));
    QVERIFY(slot_count < 33);
    choose_about(shown);
    QCOMPARE(first->text_position(), QPoint(0, 33 * line_height));
    QCOMPARE(inked_line_slots(*first), first_slots_inked(slot_count, slot_count));

    // DONE: the window and its lines are gone; the next ABOUT starts at the top.
    QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    finish_deferred_deletes();
    QVERIFY(first.isNull());
    QCOMPARE(shown.window.about_window(), nullptr);

    choose_about(shown);
    AboutWindow* fresh = shown.window.about_window();
    QVERIFY(fresh != nullptr);
    QCOMPARE(fresh->text_position(), QPoint(0, 11 * line_height));
    QCOMPARE(inked_line_slots(*fresh), first_slots_inked(11, slot_count));
}

void AboutWindowTest::closing_by_the_frame_destroys_the_lines()
{
    ShownWindow shown;
    choose_about(shown);
    QPointer<AboutWindow> about = shown.window.about_window();
    QVERIFY(about->close());
    finish_deferred_deletes();
    QVERIFY(about.isNull());
    QVERIFY(shown.window.isVisible());

    choose_about(shown);
    QCOMPARE(shown.window.about_window()->text_position().y(),
             11 * QFontMetrics(shown.window.about_window()->font()).lineSpacing());
}

void AboutWindowTest::lines_survive_being_covered()
{
    ShownWindow shown;
    choose_about(shown);
    AboutWindow* about = shown.window.about_window();
    // A repaint draws the window from its surface: black letters on the teal background,
    // and the DONE button over whatever lies behind it.
    const QImage painted = about->grab().toImage();
    int black = 0;
    int teal = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor colour = painted.pixelColor(x, y);
            black += colour == QColor(0, 0, 0) ? 1 : 0;
            teal += colour == QColor(0, 128, 128) ? 1 : 0;
        }
    }
    QVERIFY(black > 500);
    QVERIFY(teal > painted.width() * painted.height() / 2);
    QCOMPARE(painted.pixelColor(2, painted.height() - 2), QColor(0, 128, 128));
}

QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
