// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the program's start-up under Wine: the toolkit, with its Windows platform
// plugin and style, and an empty main window of the program's size with the same title
// and two-item menu bar, built with the same compiler against the same Qt. What
// korvane.exe takes beyond this is what the sheet, its window and the program's own
// start-up add (bench/wine_startup.sh compares the two).

#include "twip_scale.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(gui::qstring(gui::main_form::title));
    window.menuBar()->addAction(QStringLiteral("PRINT"));
    window.menuBar()->addAction(QStringLiteral("ABOUT"));
    const gui::TwipScale scale(window.screen()->logicalDotsPerInch());
    const QSize client = scale.size(gui::main_form::client_width, gui::main_form::client_height);
    window.setFixedSize(client.width(),
                        window.menuBar()->heightForWidth(client.width()) + client.height());
    window.show();
    return QApplication::exec();
}
