// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace windows {

std::optional<QString> print_image(const QImage& image, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        return QStringLiteral("the printer \"%1\" could not be started.")
            .arg(printer.printerName());
    }
    // The painter's origin is the top-left corner of the printable area.
    const QSize printed_size = image.size().scaled(painter.viewport().size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), printed_size), image);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return QStringLiteral("the printer \"%1\" reported an error.").arg(printer.printerName());
    }
    return std::nullopt;
}

std::optional<QString> print_on_default_printer(const QImage& image)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        return QStringLiteral("no printer is set up on this computer.");
    }
    const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
    if (default_printer.isNull()) {
        return QStringLiteral("no printer is chosen as the default printer.");
    }
    QPrinter printer(default_printer, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("KORVANE"));
    return print_image(image, printer);
}

}  // namespace windows
