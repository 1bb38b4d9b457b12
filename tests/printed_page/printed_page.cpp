// SPDX-License-Identifier: GPL-3.0-or-later
#include "printed_page.h"

#include "twip_scale.h"

#include <QColor>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace printed_page {

namespace {

using sheet::Button;
using sheet::Column;
using sheet::Input;
using gui::TwipRect;

constexpr int render_dpi = 200;
constexpr double lowest_image_ppi = 250.0;
constexpr double lowest_coverage = 0.70;
// Poppler draws flat fills exactly; a print queue's PDF converter may move a colour
// by a unit or two.
constexpr int colour_tolerance = 6;
// Half the side of the square probed around each point, in page pixels at 200 dpi.
constexpr int probe_half_side = 3;

// Places in the client area, in twips, where the window shows one flat colour, and
// which colour. Each lies well inside its widget, away from edges and captions.
struct Probe {
    const char* what;
    int left;
    int top;
    QColor colour;
};

TwipRect centre_of_right_part(TwipRect box)
{
    // Texts are left-aligned: the right sixth of a box is bare.
    return {box.left + box.width * 5 / 6, box.top + box.height / 2, 0, 0};
}

std::vector<Probe> probes()
{
    const TwipRect blank_cell = centre_of_right_part(gui::main_form::cell(Column::Text8, 11));
    const TwipRect input = centre_of_right_part(gui::main_form::input(Input::Text15));
    const TwipRect set_start = gui::main_form::button(Button::Command1);
    const TwipRect first_row = gui::main_form::row_label(0);
    return {
        // Between the input panel's right edge and the row labels.
        {"the teal background",
         (gui::main_form::input(Input::Text9).left +
          gui::main_form::input(Input::Text9).width + first_row.left) /
             2,
         2200, gui::qcolor(gui::main_form::background)},
        {"a grey cell (butt trim of the lob wedge)", blank_cell.left, blank_cell.top,
         gui::qcolor(gui::main_form::cell_background)},
        {"a cyan input (grip weight)", input.left, input.top,
         gui::qcolor(gui::main_form::input_background)},
        // Above the centred caption, below the raised edge.
        {"the blue set-start button", set_start.left + set_start.width * 2 / 5, set_start.top + 75,
         gui::qcolor(gui::main_form::set_start_background)},
    };
}

std::optional<QString> run(const QString& program, const QStringList& arguments, QString* failure)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *failure = QStringLiteral("%1 %2 failed: %3")
                       .arg(program, arguments.join(' '),
                            QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool near(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) <= colour_tolerance &&
           std::abs(seen.green() - wanted.green()) <= colour_tolerance &&
           std::abs(seen.blue() - wanted.blue()) <= colour_tolerance;
}

QString text_of(const QColor& colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// The box of everything on the page that is not paper white.
QRect printed_box(const QImage& page)
{
    int left = page.width();
    int right = -1;
    int top = page.height();
    int bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (qRed(line[x]) < 250 || qGreen(line[x]) < 250 || qBlue(line[x]) < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Mean difference of grey levels, 0 to 255, of two images of one size.
double difference(const QImage& a, const QImage& b)
{
    const QImage grey_a = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage grey_b = b.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < grey_a.height(); ++y) {
        for (int x = 0; x < grey_a.width(); ++x) {
            sum += std::abs(grey_a.constScanLine(y)[x] - grey_b.constScanLine(y)[x]);
        }
    }
    return sum / (grey_a.width() * grey_a.height());
}

QStringList check_images(const QString& pdf, QStringList& failures)
{
    QString failure;
    const std::optional<QString> listed =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &failure);
    if (!listed) {
        failures << failure;
        return {};
    }
    // Below the header and its rule of dashes, one line per image; x-ppi and y-ppi are
    // the 13th and 14th columns.
    QStringList images;
    const QStringList lines = listed->split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns =
            lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (columns.size() < 14) {
            continue;
        }
        images << lines[i];
        if (columns[12].toDouble() < lowest_image_ppi ||
            columns[13].toDouble() < lowest_image_ppi) {
            failures << QStringLiteral(
                            "a raster image of %1 x %2 ppi is on the page (under %3): %4")
                            .arg(columns[12], columns[13])
                            .arg(lowest_image_ppi)
                            .arg(lines[i].simplified());
        }
    }
    return images;
}

// The window on a page held landscape: centred, as large as fits, its proportions,
// its flat colours in place, the typed value on it.
QStringList check_landscape_page(const QImage& page, const Window& window, const QString& stem)
{
    QStringList failures;
    const QRect box = printed_box(page);
    if (box.isEmpty()) {
        return failures << QStringLiteral("the page is blank");
    }

    // Centred, as large as fits, the window's proportions.
    const QSize size = window.shown.size();
    const double coverage =
        double(box.width()) * box.height() / (double(page.width()) * page.height());
    if (coverage < lowest_coverage) {
        failures << QStringLiteral("the window covers %1 of the page, under %2")
                        .arg(coverage, 0, 'f', 3)
                        .arg(lowest_coverage);
    }
    const int left = box.left();
    const int right = page.width() - 1 - box.right();
    const int top = box.top();
    const int bottom = page.height() - 1 - box.bottom();
    if (std::abs(left - right) > 3 || std::abs(top - bottom) > 3) {
        failures << QStringLiteral("the window is not centred: margins left %1, right %2, top %3, "
                                   "bottom %4 px at %5 dpi")
                        .arg(left)
                        .arg(right)
                        .arg(top)
                        .arg(bottom)
                        .arg(render_dpi);
    }
    const double printed_aspect = double(box.width()) / box.height();
    const double window_aspect = double(size.width()) / size.height();
    if (std::abs(printed_aspect / window_aspect - 1.0) > 0.01) {
        failures << QStringLiteral("the printed window is %1 x %2 px, proportions %3; the "
                                   "window's are %4")
                        .arg(box.width())
                        .arg(box.height())
                        .arg(printed_aspect)
                        .arg(window_aspect);
    }

    // From the window's pixels to the page's.
    const double scale = double(box.width()) / size.width();
    const double twip = double(size.width()) / gui::main_form::client_width;
    const auto on_page = [&](double window_x, double window_y) {
        return QPointF(box.left() + window_x * scale, box.top() + window_y * scale).toPoint();
    };
    for (const Probe& probe : probes()) {
        const QPoint centre = on_page(probe.left * twip, window.menu_height + probe.top * twip);
        for (int dy = -probe_half_side; dy <= probe_half_side; ++dy) {
            for (int dx = -probe_half_side; dx <= probe_half_side; ++dx) {
                const QColor seen = page.pixelColor(centre + QPoint(dx, dy));
                if (!near(seen, probe.colour)) {
                    failures << QStringLiteral("%1 should be %2 at %3,%4 on the page; it is %5")
                                    .arg(QString::fromUtf8(probe.what), text_of(probe.colour))
                                    .arg(centre.x() + dx)
                                    .arg(centre.y() + dy)
                                    .arg(text_of(seen));
                    dy = dx = probe_half_side + 1;
                }
            }
        }
    }

    // The typed value: the cell's place on the page, brought down to the window's
    // pixels, must look like the cell with the value far more than like the cell before.
    if (!window.typed_cell.isEmpty()) {
        // Inside the box's frame, which a pixel of rounding would otherwise dominate.
        const QRect cell = window.typed_cell.adjusted(3, 3, -3, -3);
        const QRect printed(on_page(cell.left(), cell.top()),
                            on_page(cell.right() + 1, cell.bottom() + 1) - QPoint(1, 1));
        // The best match within a window pixel or so each way: the rounding of the
        // window's pixels to the page's must not decide the check.
        const auto nearest = [&](const QImage& reference) {
            double best = 255.0;
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx) {
                    const QImage printed_cell =
                        page.copy(printed.translated(dx, dy))
                            .scaled(cell.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    best = std::min(best, difference(printed_cell, reference.copy(cell)));
                }
            }
            return best;
        };
        const double from_typed = nearest(window.shown);
        const double from_before = nearest(window.before_typing);
        page.copy(printed).save(stem + QStringLiteral("-typed-cell.png"));
        window.shown.copy(cell).save(stem + QStringLiteral("-typed-cell-on-screen.png"));
        if (!(from_typed < from_before * window.typed_cell_share)) {
            failures << QStringLiteral(
                            "the typed value does not show on the page: its cell differs "
                            "by %1 from the window after typing and by %2 from before")
                            .arg(from_typed, 0, 'f', 1)
                            .arg(from_before, 0, 'f', 1);
        }
    }
    return failures;
}

}  // namespace

QStringList check(const QString& pdf, const Window& window, const QString& work_folder)
{
    QStringList failures;
    QString failure;
    const std::optional<QString> info = run(QStringLiteral("pdfinfo"), {pdf}, &failure);
    if (!info) {
        return {failure};
    }
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(*info);
    if (!pages.hasMatch() || pages.captured(1) != QStringLiteral("1")) {
        failures << QStringLiteral("the PDF has %1 pages, not one")
                        .arg(pages.hasMatch() ? pages.captured(1) : QStringLiteral("no"));
    }
    check_images(pdf, failures);

    const QString stem = QDir(work_folder).filePath(QStringLiteral("printed"));
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(render_dpi), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
              QStringLiteral("-l"), QStringLiteral("1"), pdf, stem},
             &failure)) {
        return failures << failure;
    }
    const QImage page = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    if (page.isNull()) {
        return failures << QStringLiteral("pdftoppm wrote no page to %1.png").arg(stem);
    }
    if (page.width() >= page.height()) {
        return failures << check_landscape_page(page, window, stem);
    }
    // A printer takes landscape pages on paper fed portrait, the window turned a quarter
    // turn; which way is the driver's. The window must lie along the long side.
    const QStringList turned_left =
        check_landscape_page(page.transformed(QTransform().rotate(-90)), window, stem);
    const QStringList turned_right =
        check_landscape_page(page.transformed(QTransform().rotate(90)), window, stem);
    return failures << (turned_left.size() <= turned_right.size() ? turned_left : turned_right);
}

}  // namespace printed_page
