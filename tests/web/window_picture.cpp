// SPDX-License-Identifier: GPL-3.0-or-later
// window_picture FILE: the main window as the program starts, drawn into FILE as a PNG,
// its menu bar and client area at the window's own size, pixel for pixel as the toolkit
// paints them on a screen of 96 dpi. The web page's tests compare the page at the
// desktop's scale with it. No box has the focus, so that no caret is in the picture.

#include "application_look.h"
#include "bindings.h"
#include "club_sheet.h"
#include "main_window.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: window_picture FILE\n", stderr);
        return 2;
    }
    gui::apply_application_look();

    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet(bindings);
    gui::MainWindow window(sheet);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("window_picture: the window did not show\n", stderr);
        return 1;
    }
    if (QWidget* const focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    const QImage picture = window.grab().toImage();
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "window_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
