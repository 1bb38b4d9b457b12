// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>

namespace windows {

WindowPicture record_window(QWidget& window)
{
    // The caret and the focus frame are drawn only for the widget with the focus. The
    // focus moves to the window itself for the recording and back at once; with the
    // reason "another window became active" a text box keeps its selection and its
    // caret position, and no text is edited, so the sheet hears nothing of it.
    QWidget* const focused = window.focusWidget();
    const bool move_focus = focused != nullptr && focused->hasFocus();
    if (move_focus) {
        window.setFocus(Qt::ActiveWindowFocusReason);
    }
    WindowPicture recorded;
    recorded.size = window.size();
    QPainter painter(&recorded.picture);
    window.render(&painter, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    if (move_focus) {
        focused->setFocus(Qt::ActiveWindowFocusReason);
    }
    return recorded;
}

void draw_window(QPainter& painter, const WindowPicture& window, const QRectF& area)
{
    const QSizeF drawn = QSizeF(window.size).scaled(area.size(), Qt::KeepAspectRatio);
    const double scale = drawn.width() / window.size.width();
    painter.save();
    painter.translate(area.left() + (area.width() - drawn.width()) / 2.0,
                      area.top() + (area.height() - drawn.height()) / 2.0);
    painter.scale(scale, scale);
    // Nothing the recording holds lies outside the window; the clip keeps it so.
    painter.setClipRect(QRect(QPoint(0, 0), window.size));
    painter.drawPicture(0, 0, window.picture);
    painter.restore();
}

QByteArray window_as_pdf(const WindowPicture& window, const QPageLayout& page, int dots_per_inch)
{
    QByteArray document;
    QBuffer output(&document);
    output.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&output);
        writer.setTitle(QStringLiteral("KORVANE"));
        writer.setCreator(QStringLiteral("KORVANE"));
        writer.setResolution(dots_per_inch);
        if (!writer.setPageLayout(page)) {
            return {};
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            return {};
        }
        // The painter's origin is the top-left corner of the printable area.
        draw_window(painter, window, QRectF(0, 0, writer.width(), writer.height()));
        if (!painter.end()) {
            return {};
        }
    }
    return document;
}

std::optional<QString> print_window_on(QPrinter& printer, const WindowPicture& window)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        return QStringLiteral("the printer \"%1\" could not be started.")
            .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                    : printer.outputFileName());
    }
    draw_window(painter, window, QRectF(0, 0, printer.width(), printer.height()));
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return QStringLiteral("the printer \"%1\" reported an error.").arg(printer.printerName());
    }
    return std::nullopt;
}

}  // namespace windows
