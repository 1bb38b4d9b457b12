// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up, up to its first frame: the same steps as app/main.cpp, then
// exit once the main window has been painted. bench/gui.sh startup times it against
// floor_probe, which starts the toolkit with an empty window of the same size.

#include "allocator/allocator.h"
#include "application_look.h"
#include "bindings.h"
#include "club_sheet.h"
#include "display/x11_session.h"
#include "first_paint.h"
#include "main_window.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    gui::hand_large_blocks_back_when_freed();
    const gui::DisplayProbe display;
    if (!display.display_available()) {
        std::fputs("startup_probe: no display\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    gui::apply_application_look();

    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet(bindings);
    gui::MainWindow window(sheet);
    const bench::QuitAfterFirstPaint quit(window);
    window.show();
    const int status = QApplication::exec();
    bench::print_window_size(window);
    return status;
}
