// SPDX-License-Identifier: GPL-3.0-or-later
// What any window of the program's size costs to start: the toolkit, the application
// look, and an empty main window with the two-item menu bar, sized as the main window
// is, up to its first frame. startup_probe minus this is what the sheet's window adds.
//
// Linked with --as-needed: the probe borrows the window layer's look and display check,
// and a library the window layer links that the floor never calls is not the floor's to
// load.

#include "application_look.h"
#include "display/x11_session.h"
#include "first_paint.h"
#include "twip_scale.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[])
{
    const gui::DisplayProbe display;
    if (!display.display_available()) {
        std::fputs("floor_probe: no display\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    gui::apply_application_look();

    QMainWindow window;
    window.menuBar()->addAction(QStringLiteral("PRINT"));
    window.menuBar()->addAction(QStringLiteral("ABOUT"));
    const gui::TwipScale scale(window.screen()->logicalDotsPerInch());
    const QSize client = scale.size(gui::main_form::client_width, gui::main_form::client_height);
    // The height the main window's layout gives its menu bar at that width, which can be
    // a pixel more than the bar's size hint.
    const int menu_height = window.menuBar()->heightForWidth(client.width());
    window.setFixedSize(client.width(), menu_height + client.height());
    const QPoint client_corner =
        scale.point(gui::main_form::screen_left, gui::main_form::screen_top);
    window.move(client_corner.x(), client_corner.y() - menu_height);

    const bench::QuitAfterFirstPaint quit(window);
    window.show();
    const int status = QApplication::exec();
    bench::print_window_size(window);
    return status;
}
