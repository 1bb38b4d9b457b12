// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a printed page of the main window must be, checked on the PDF as it came out:
// through Qt's PDF writer in the offscreen tests, through a real print queue in the
// desktop test. The PDF is read back with poppler's tools, as a user's viewer would.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace printed_page {

struct Window {
    // The whole window with its menu bar, in pixels, as it showed when PRINT was clicked.
    QImage shown;
    // The same before a value was typed into `typed_cell` (pixels of `shown`).
    QImage before_typing;
    QRect typed_cell;
    int menu_height = 0;
    // How much nearer the page's cell must be to the typed cell than to the cell before:
    // its difference from the window after typing must be below this share of its
    // difference from the window before. Any share below 1 fails a page without the
    // value; a half leaves room only for the rounding of pixels and the smoothing of
    // outlines, where the screen's text is smoothed the same way.
    double typed_cell_share = 0.5;
};

// Every check that failed, one line each; empty when the page is right. The page is
// rendered into `work_folder` (left there for a look after a failure).
[[nodiscard]] QStringList check(const QString& pdf, const Window& window,
                                const QString& work_folder);

}  // namespace printed_page
