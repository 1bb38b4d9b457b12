// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QPrinter;

namespace windows {

// Prints an image of a window on one page, scaled to fill the page's printable area
// with its proportions kept. Gives the reason when nothing was printed.
[[nodiscard]] std::optional<QString> print_image(const QImage& image, QPrinter& printer);

// The same on the system's default printer, without a dialog.
[[nodiscard]] std::optional<QString> print_on_default_printer(const QImage& image);

}  // namespace windows
