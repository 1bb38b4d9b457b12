// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet as the surface draws it, pixel for pixel against the window with a real box
// on every cell and a label on every caption: two windows over two sheets take the same
// steps, one as it starts (only the focused cell has its box), the other with every
// cell's box made and nothing cut from them and a label laid over each caption, the way
// the window was built before the surface drew them. Run with QT_SCALE_FACTOR set (1,
// 1.25, 1.5, 1.75 and 2 in the test list).

#include "window_fixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <functional>

namespace {

using sheet::Button;
using sheet::Column;

using Steps = std::function<void(ShownWindow&)>;

// The client area as it is on the screen, grabbed while its window is the active one: a
// focused box shows its caret and a selection its active colours.
QImage picture(ShownWindow& shown)
{
    shown.window.activateWindow();
    if (!QTest::qWaitForWindowActive(&shown.window)) {
        return {};
    }
    return shown.client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ, and where the first one is.
struct Difference {
    int pixels = 0;
    QPoint first;
};

Difference compare(const QImage& drawn, const QImage& reference)
{
    Difference difference;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            if (left[x] != right[x]) {
                if (difference.pixels == 0) {
                    difference.first = QPoint(x, y);
                }
                ++difference.pixels;
            }
        }
    }
    return difference;
}

// A caption as the window made it before the surface drew it: a word-wrapped label of
// plain text on its own background, beneath every cell.
void lay_label(gui::SheetSurface& surface, int caption, QColor background, QColor text)
{
    auto* label = new QLabel(surface.caption(caption), &surface);
    label->setGeometry(surface.caption_place(caption));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, text);
    label->setPalette(colours);
    label->show();
    label->lower();
}

QLineEdit* focused_box()
{
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

}  // namespace

Q_DECLARE_METATYPE(Steps)

class SurfacePixelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        gui::apply_application_look();
        // A caret that does not blink shows in both pictures or in neither.
        QApplication::setCursorFlashTime(0);
    }

    void the_surface_draws_what_the_boxes_drew_data();
    void the_surface_draws_what_the_boxes_drew();
};

void SurfacePixelsTest::the_surface_draws_what_the_boxes_drew_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::newRow("at start") << Steps([](ShownWindow&) {});
    QTest::newRow("after typing: the column of lengths refilled") << Steps([](ShownWindow&) {
        QTest::keyClick(focused_box(), Qt::Key_End);
        QTest::keyClicks(focused_box(), "5");
    });
    QTest::newRow("a selection in the focused box") << Steps([](ShownWindow&) {
        QTest::keyClick(focused_box(), Qt::Key_End);
        QTest::keyClick(focused_box(), Qt::Key_Left, Qt::ShiftModifier);
    });
    QTest::newRow("after typing and undo") << Steps([](ShownWindow&) {
        QTest::keyClick(focused_box(), Qt::Key_End);
        QTest::keyClicks(focused_box(), "25");
        QTest::keyClick(focused_box(), Qt::Key_Z, Qt::ControlModifier);
    });
    QTest::newRow("after CALCULATE") << Steps([](ShownWindow& shown) {
        QTest::mouseClick(shown.window.button(Button::Command2), Qt::LeftButton);
    });
    QTest::newRow("a grip weight too long for its cells, down the column")
        << Steps([](ShownWindow& shown) {
               QLineEdit* grip = shown.window.input_box(sheet::Input::Text15);
               grip->setFocus(Qt::MouseFocusReason);
               QTest::keyClicks(grip, "52.123456789012345678901234567890");
           });
    QTest::newRow("control characters and a right-to-left text") << Steps([](ShownWindow& shown) {
        shown.sheet.set_text(Column::Text6, 3,
                             "12\t3\x01"
                             "4");
        shown.sheet.set_text(Column::Text7, 5, "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
        shown.sheet.set_text(Column::Text8, 7,
                             "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
                             "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
    });
    QTest::newRow("boxes made out of order, by a click and by Tab") << Steps(
        [](ShownWindow& shown) {
            QTest::mouseClick(
                shown.window.windowHandle(), Qt::LeftButton, {},
                shown.client()->mapTo(
                    &shown.window, shown.window.surface()->cell_place(Column::Text3, 6).center()));
            QTest::keyClick(focused_box(), Qt::Key_Tab);
            QTest::mouseClick(
                shown.window.windowHandle(), Qt::LeftButton, {},
                shown.client()->mapTo(
                    &shown.window, shown.window.surface()->cell_place(Column::Text3, 5).center()));
        });
}

void SurfacePixelsTest::the_surface_draws_what_the_boxes_drew()
{
    QFETCH(Steps, steps);
    ShownWindow drawn;
    ShownWindow boxed;
    for (const Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            boxed.window.cell_box(column, row)->clearMask();
        }
    }
    // Lowered one by one beneath every box: the column captions first, then the club
    // names, which the window made before them and which lie beneath them.
    gui::SheetSurface& surface = *boxed.window.surface();
    for (int caption = gui::SheetSurface::caption_count - 1; caption >= 0; --caption) {
        const bool club = caption < sheet::row_count;
        lay_label(surface, caption, club ? QColor(0, 192, 192) : QColor(224, 224, 224),
                  QColor(0, 0, 0));
    }
    for (ShownWindow* shown : {&drawn, &boxed}) {
        shown->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shown->window));
        steps(*shown);
    }
    const QImage drawn_picture = picture(drawn);
    const QImage boxed_picture = picture(boxed);
    QVERIFY(!drawn_picture.isNull() && !boxed_picture.isNull());
    QCOMPARE(drawn_picture.size(), boxed_picture.size());
    QCOMPARE(all_texts(drawn), all_texts(boxed));
    const Difference difference = compare(drawn_picture, boxed_picture);
    if (difference.pixels != 0) {
        drawn_picture.save(QStringLiteral("surface_drawn.png"));
        boxed_picture.save(QStringLiteral("surface_boxed.png"));
    }
    QVERIFY2(difference.pixels == 0,
             qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3 (surface_drawn.png, "
                                       "surface_boxed.png)")
                            .arg(difference.pixels)
                            .arg(difference.first.x())
                            .arg(difference.first.y())));
}

QTEST_MAIN(SurfacePixelsTest)
#include "surface_pixels_test.moc"
