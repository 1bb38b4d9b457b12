// SPDX-License-Identifier: GPL-3.0-or-later
// printed_page_check PDF SHOWN.png BEFORE.png MENU_HEIGHT CELL WORK_FOLDER
//
// The checks of printed_page.h on a PDF that a print queue wrote, for the desktop test.
// SHOWN.png and BEFORE.png are pictures of the whole window when PRINT was clicked and
// before a value was typed into CELL (LEFTxTOP+WIDTHxHEIGHT, pixels of the pictures);
// MENU_HEIGHT is the menu bar's height in pixels. KORVANE_TYPED_CELL_SHARE, when set,
// replaces the share of printed_page::Window::typed_cell_share, for a screen that draws
// text otherwise than the page does. Prints one line per failed check and exits 1 when
// any failed, 2 on wrong arguments.

#include "printed_page.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const QRegularExpressionMatch cell =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)x(\\d+)$"))
            .match(arguments.value(5));
    if (arguments.size() != 7 || !cell.hasMatch()) {
        std::fputs("usage: printed_page_check PDF SHOWN.png BEFORE.png MENU_HEIGHT "
                   "LEFTxTOP+WIDTHxHEIGHT WORK_FOLDER\n",
                   stderr);
        return 2;
    }
    printed_page::Window window;
    window.shown = QImage(arguments[2]);
    window.before_typing = QImage(arguments[3]);
    window.menu_height = arguments[4].toInt();
    window.typed_cell = QRect(cell.captured(1).toInt(), cell.captured(2).toInt(),
                              cell.captured(3).toInt(), cell.captured(4).toInt());
    if (const QByteArray share = qgetenv("KORVANE_TYPED_CELL_SHARE"); !share.isEmpty()) {
        bool valid = false;
        window.typed_cell_share = share.toDouble(&valid);
        if (!valid || !(window.typed_cell_share > 0.0 && window.typed_cell_share < 1.0)) {
            std::fputs("printed_page_check: KORVANE_TYPED_CELL_SHARE must lie between 0 and 1\n",
                       stderr);
            return 2;
        }
    }
    if (window.shown.isNull() || window.before_typing.size() != window.shown.size()) {
        std::fputs("printed_page_check: the two pictures of the window are missing or differ "
                   "in size\n",
                   stderr);
        return 2;
    }
    const QStringList failures = printed_page::check(arguments[1], window, arguments[6]);
    for (const QString& failure : failures) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(failure));
    }
    return failures.isEmpty() ? 0 : 1;
}
