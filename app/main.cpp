// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: one sheet with its defaults, one main window over it.

#include "application_look.h"
#include "bindings.h"
#include "club_sheet.h"
#include "main_window.h"
#include "x11_session.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    const windows::DisplayProbe display;
    if (!display.display_available()) {
        std::fputs("korvane: no display could be opened; start it from a desktop session, or "
                   "under xvfb-run for a virtual one.\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    windows::apply_application_look();

    sheet::ClubSheet sheet(sheet::change_bindings());
    windows::MainWindow window(sheet);
    window.show();
    return QApplication::exec();
}
