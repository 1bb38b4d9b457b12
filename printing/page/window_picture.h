// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed page: the main window drawn onto paper as vectors, so that every edge and
// digit is as sharp as the printer makes it, landscape, centred in the printable area
// and as large as fits with the window's proportions kept.
//
// The window is recorded at the moment of PRINT (record_window, on the window's thread,
// a few milliseconds) and replayed onto the page later, on whichever thread makes the
// page: the user may go on typing while the print system is asked about the paper.
//
// Drawing the page reads the toolkit's fonts, which go away with the application
// object. A thread draws only while it holds the window's ToolkitLease, and the window
// takes the lease back before it goes: it waits at most for the drawing under way (a
// few milliseconds), and from then on the thread draws nothing. So closing the window
// at any moment of a PRINT ends the program cleanly.

#include <QByteArray>
#include <QPageLayout>
#include <QPicture>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;

namespace printing {

// Lent by the window to the threads that draw its picture.
class ToolkitLease {
public:
    // Runs `draw` while holding the lease; does nothing once the window took the lease
    // back.
    template <typename Draw> void while_held(Draw&& draw)
    {
        const std::lock_guard hold(drawing_);
        if (!taken_back_) {
            draw();
        }
    }

    // The window's side, before the application object goes: waits for a drawing under
    // way to end; nothing is drawn afterwards.
    void take_back();
    [[nodiscard]] bool wanted_back() const { return wanted_back_.load(); }

private:
    std::mutex drawing_;
    bool taken_back_ = false;
    std::atomic<bool> wanted_back_{false};
};

// What the window showed, as drawing commands, and its size in pixels. `lease`, where
// set, is the lease a thread draws the picture under.
struct WindowPicture {
    QPicture picture;
    QSize size;
    std::shared_ptr<ToolkitLease> lease;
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
// the picture on it. Safe on any thread: drawn under the picture's lease, if it has
// one. Empty when the PDF could not be made, or the lease was taken back.
[[nodiscard]] QByteArray window_as_pdf(const WindowPicture& window, const QPageLayout& page,
                                       int dots_per_inch);

// Prints the picture on one page of a printer the toolkit drives (a PDF file chosen in
// the print dialog). Gives the reason when nothing was printed.
[[nodiscard]] std::optional<QString> print_window_on(QPrinter& printer,
                                                     const WindowPicture& window);

}  // namespace printing
