// SPDX-License-Identifier: GPL-3.0-or-later
// Printing an image of the main window onto a page, through the same code that prints
// on the default printer, with a PDF file as the printer.

#include "window_fixture.h"

#include "printing.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { windows::apply_application_look(); }

    void one_page_showing_the_window();
    void a_printer_that_cannot_start_is_reported();
};

namespace {

// What the program printed, or nothing when it failed.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace

void PrintingTest::one_page_showing_the_window()
{
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("sheet.pdf"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const QImage image = shown.window.grab().toImage();
    QCOMPARE(windows::print_image(image, printer), std::nullopt);
    QCOMPARE(all_texts(shown), before);

    const QString info = run(QStringLiteral("pdfinfo"), {pdf}).value_or(QString());
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));

    // The page, rendered back: the window's teal fills the page's width at its aspect.
    QVERIFY(run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))})
                .has_value());
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    int teal = 0;
    int top_teal = page.height();
    int bottom_teal = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor colour = page.pixelColor(x, y);
            const bool is_teal = std::abs(colour.red() - 0) <= 8 &&
                                 std::abs(colour.green() - 128) <= 8 &&
                                 std::abs(colour.blue() - 128) <= 8;
            if (is_teal) {
                ++teal;
                top_teal = std::min(top_teal, y);
                bottom_teal = std::max(bottom_teal, y);
            }
        }
    }
    // The window is about a third of a portrait page; a fifth of it is background.
    QVERIFY(teal > page.width() * page.height() / 20);
    const double printed_aspect =
        static_cast<double>(bottom_teal - top_teal + 1) / static_cast<double>(page.width());
    const double window_aspect =
        static_cast<double>(image.height()) / static_cast<double>(image.width());
    // The image spans the printable width (the margins take a little of the page).
    QVERIFY2(printed_aspect > window_aspect * 0.8 && printed_aspect < window_aspect * 1.05,
             qPrintable(QStringLiteral("%1 against %2").arg(printed_aspect).arg(window_aspect)));
}

void PrintingTest::a_printer_that_cannot_start_is_reported()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/sheet.pdf"));
    const std::optional<QString> failure =
        windows::print_image(QImage(10, 10, QImage::Format_RGB32), printer);
    QVERIFY(failure.has_value());
    QVERIFY(failure->contains(QStringLiteral("could not be started")));
}

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
