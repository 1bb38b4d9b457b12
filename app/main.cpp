// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: one sheet with its defaults, one main window over it.

#include "allocator/allocator.h"
#include "application_look.h"
#include "bindings.h"
#include "club_sheet.h"
#include "display/display_session.h"
#include "main_window.h"
#include "running/running_mark.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // First: from here on an installer waits rather than replace the program's files.
    const gui::RunningMark running_mark;
    gui::hand_large_blocks_back_when_freed();
    const gui::DisplaySession display;
    if (!display.failure().empty()) {
        std::fprintf(stderr, "%s\n", display.failure().c_str());
        return 1;
    }
    display.select_platform();
    QApplication application(argc, argv);
    gui::apply_application_look();

    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet(bindings);
    gui::MainWindow window(sheet);
    window.show();
    return QApplication::exec();
}
