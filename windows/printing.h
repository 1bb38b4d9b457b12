// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed page: the main window drawn onto paper as vectors, so that every edge and
// digit is as sharp as the printer makes it, landscape, centred in the printable area
// and as large as fits with the window's proportions kept.
//
// The window is recorded at the moment of PRINT (record_window, on the window's thread,
// a few milliseconds) and replayed onto the page later, on whichever thread makes the
// page: the user may go on typing while the print system is asked about the paper.

#include <QByteArray>
#include <QPageLayout>
#include <QPicture>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class QPrinter;
class QWidget;

namespace windows {

// What the window showed, as drawing commands, and its size in pixels.
struct WindowPicture {
    QPicture picture;
    QSize size;
};

// Records the window with its menu bar, every widget with its current text and colours.
// The caret, the focus frame and a selection's highlight are left out: a sheet at the
// bench has no use for them, and a highlighted number or a button in a dotted frame
// reads as something the user should look at. Must run on the window's thread; the
// window is left as it was.
[[nodiscard]] WindowPicture record_window(QWidget& window);

// Draws the picture centred in `area` (device pixels of the painter), as large as fits,
// with its proportions kept.
void draw_window(QPainter& painter, const WindowPicture& window, const QRectF& area);

// The page as a PDF document: one page of the given layout at the given resolution,
// the picture on it. Safe on any thread. Empty when the PDF could not be made.
[[nodiscard]] QByteArray window_as_pdf(const WindowPicture& window, const QPageLayout& page,
                                       int dots_per_inch);

// Prints the picture on one page of a printer the toolkit drives (a PDF file chosen in
// the print dialog). Gives the reason when nothing was printed.
[[nodiscard]] std::optional<QString> print_window_on(QPrinter& printer,
                                                     const WindowPicture& window);

}  // namespace windows
