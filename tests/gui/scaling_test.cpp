// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed layout on a high-resolution screen: run with QT_SCALE_FACTOR set (1, 1.5
// and 2 in the test list), every widget stands at its place times the factor, and the
// rows of cells, which overlap by a pixel, still overlap: no strip of window
// background opens between them.

#include "window_fixture.h"

#include <QImage>
#include <QtTest>

#include <cmath>

namespace {

const QColor teal(0, 128, 128);
const QColor light_grey(224, 224, 224);
const QColor blue(0, 0, 255);

double scale_factor()
{
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    return asked.isEmpty() ? 1.0 : asked.toDouble();
}

// A place of the layout in pixels at 96 dpi, on the scaled screen.
int device(double pixels)
{
    return static_cast<int>(std::lround(pixels * scale_factor()));
}

}  // namespace

class ScalingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { gui::apply_application_look(); }

    void the_window_is_scaled_by_the_factor();
    void column_headers_stand_at_their_places();
    void no_gap_opens_between_overlapping_boxes();
};

void ScalingTest::the_window_is_scaled_by_the_factor()
{
    ShownWindow shown;
    QCOMPARE(shown.window.devicePixelRatioF(), scale_factor());
    // Places stay in the layout's own pixels; the screen multiplies them.
    QCOMPARE(shown.client()->size(), QSize(631, 366));
    const QImage image = shown.client()->grab().toImage();
    QCOMPARE(image.size(), QSize(device(631), device(366)));
    QCOMPARE(image.pixelColor(device(264 + 6), device(328 + 6)), blue);
    QCOMPARE(image.pixelColor(device(5), device(360)), teal);
}

void ScalingTest::column_headers_stand_at_their_places()
{
    ShownWindow shown;
    const QImage image = shown.client()->grab().toImage();
    const int y = device(30);  // below the captions, inside every header
    for (int column = 0; column < 8; ++column) {
        const int left = 256 + 48 * column;
        const int right = left + 41;
        const QString where = QStringLiteral("column %1").arg(column + 1);
        QVERIFY2(image.pixelColor(device(left) - 2, y) == teal, qPrintable(where));
        QVERIFY2(image.pixelColor(device(left) + 1, y) == light_grey, qPrintable(where));
        if (right < 631) {
            QVERIFY2(image.pixelColor(device(right) - 2, y) == light_grey, qPrintable(where));
            QVERIFY2(image.pixelColor(device(right) + 1, y) == teal, qPrintable(where));
        }
    }
}

void ScalingTest::no_gap_opens_between_overlapping_boxes()
{
    ShownWindow shown;
    const QImage image = shown.client()->grab().toImage();
    // Down each column, from the top of the 1 iron's cell to the bottom of the lob
    // wedge's, near the cells' right edges where no default text reaches.
    for (int column = 0; column < 8; ++column) {
        const int x = device(256 + 48 * column + 36);
        if (x >= image.width()) {
            continue;
        }
        for (int y = device(32); y < device(32 + 24 * 11 + 25); ++y) {
            QVERIFY2(image.pixelColor(x, y) != teal,
                     qPrintable(QStringLiteral("column %1 at y %2").arg(column + 1).arg(y)));
        }
    }
    // Across each input row, from its label into its box, which overlap too.
    for (const int top : {8, 48, 88, 128, 168, 208, 248, 288}) {
        const int y = device(top + 20);
        for (int x = 0; x < device(136 + 33); ++x) {
            QVERIFY2(image.pixelColor(x, y) != teal,
                     qPrintable(QStringLiteral("input row at %1, x %2").arg(top).arg(x)));
        }
    }
}

QTEST_MAIN(ScalingTest)
#include "scaling_test.moc"
