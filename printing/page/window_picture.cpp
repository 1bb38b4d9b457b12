// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_picture.h"

#include "print_hold.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>

namespace printing {

WindowPicture record_window(QWidget& window)
{
    // The caret, the focus frame and the selection are drawn only for the widget with
    // the focus. The focus moves to the window itself for the recording and back at
    // once; with the reason "another window became active" a text box keeps its caret
    // position, and no text is edited, so the sheet hears nothing of it. The selection
    // is put back as it was, the caret at the same end of it. (A recorded picture also
    // loses the unselected part of a partly selected text.)
    QWidget* const focused = window.focusWidget();
    const bool move_focus = focused != nullptr && focused->hasFocus();
    auto* const box = qobject_cast<QLineEdit*>(focused);
    const bool selected = box != nullptr && box->hasSelectedText();
    const int selection_start = selected ? box->selectionStart() : 0;
    const int selection_length = selected ? box->selectionLength() : 0;
    const bool caret_at_start = selected && box->cursorPosition() == selection_start;
    if (selected) {
        box->deselect();
    }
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
    if (selected) {
        if (caret_at_start) {
            box->setSelection(selection_start + selection_length, -selection_length);
        } else {
            box->setSelection(selection_start, selection_length);
        }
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
    // A picture plays itself back scaled by the device's resolution over its own, as if
    // the window had been laid out in inches; here its size is in pixels, already scaled.
    painter.scale(double(window.picture.logicalDpiX()) / painter.device()->logicalDpiX(),
                  double(window.picture.logicalDpiY()) / painter.device()->logicalDpiY());
    painter.drawPicture(0, 0, window.picture);
    painter.restore();
}

void ToolkitLease::take_back()
{
    wanted_back_ = true;
    const std::lock_guard hold(drawing_);
    taken_back_ = true;
}

namespace {

QByteArray draw_pdf(const WindowPicture& window, const QPageLayout& page, int dots_per_inch)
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

}  // namespace

QByteArray window_as_pdf(const WindowPicture& window, const QPageLayout& page, int dots_per_inch)
{
    if (window.lease == nullptr) {
        return draw_pdf(window, page, dots_per_inch);
    }
    QByteArray document;
    window.lease->while_held([&] {
        print_hold("drawing", [&] { return window.lease->wanted_back(); });
        document = draw_pdf(window, page, dots_per_inch);
    });
    print_hold("drawn", [&] { return window.lease->wanted_back(); });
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

}  // namespace printing
