// SPDX-License-Identifier: GPL-3.0-or-later
// print_probe [CLICKS]
//
// How long PRINT keeps the window's thread busy: from the click on PRINT in the menu
// bar until the job has left the window's thread for the thread that talks to the
// print system. The first PRINT also loads the printing module, as in the program, and
// is reported on its own line. What happens on that thread is timed apart: the page made as a PDF
// at 300 dpi, the printer's resolution when it states none. And the path through the print dialog
// to a PDF file, which the toolkit writes on the window's thread at once: from the dialog's OK
// until the file is written, at 300 dpi.
//
// The print system is pointed at a server that does not exist (bench/gui.sh), so
// each PRINT comes back "no print system" and opens the dialog, which the probe
// cancels before the next click; the time the print server takes is not the window's.
// It needs an X display (bench/gui.sh print starts a private Xvfb).

#include "application_look.h"
#include "bindings.h"
#include "club_sheet.h"
#include "display/x11_session.h"
#include "main_window.h"
#include "page/window_picture.h"
#include "window_probe.h"

#include <QApplication>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using window_probe::fail;
using window_probe::summarise;
using window_probe::Summary;

constexpr int default_clicks = 50;
constexpr int warm_up_clicks = 3;
constexpr int page_resolution = 300;
constexpr double budget_ms = 100.0;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void print_row(const char* name, const std::vector<double>& values)
{
    const Summary summary = summarise(values);
    std::printf("  %-46s %8.2f %8.2f %8.2f\n", name, summary.median, summary.p90, summary.max);
}

QPrintDialog* wait_for_dialog(const gui::MainWindow& window)
{
    const auto dialog = [&] { return qobject_cast<QPrintDialog*>(window.print_dialog()); };
    if (!QTest::qWaitFor([&] { return dialog() != nullptr && dialog()->isVisible(); }, 5000)) {
        fail("PRINT did not open the print dialog within 5 s; is CUPS_SERVER set to nowhere?");
    }
    return dialog();
}

}  // namespace

int main(int argc, char* argv[])
{
    const int clicks = window_probe::count_argument(argc, argv, default_clicks, 10'000,
                                                    "usage: print_probe [CLICKS], 1 to 10000");
    const gui::DisplayProbe display;
    if (!display.display_available()) {
        fail("no display");
    }
    QApplication application(argc, argv);
    gui::apply_application_look();
    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet(bindings);
    gui::MainWindow window(sheet);
    window_probe::show_and_activate(window);
    QMenuBar* menu_bar = window.menuBar();
    const QPoint print_place = menu_bar->actionGeometry(menu_bar->actions().at(0)).center();
    QTemporaryDir folder;

    std::vector<double> click_to_thread;
    std::vector<double> page_as_pdf;
    std::vector<double> ok_to_file;
    double first_print = 0;
    for (int i = 0; i < warm_up_clicks + clicks; ++i) {
        const Clock::time_point clicked = Clock::now();
        QTest::mouseClick(menu_bar, Qt::LeftButton, Qt::NoModifier, print_place);
        const Clock::time_point handed_on = Clock::now();
        if (!window.print_busy()) {
            fail("the click did not start a PRINT");
        }

        const printing::WindowPicture recorded = printing::record_window(window);
        const Clock::time_point page_started = Clock::now();
        const QByteArray pdf =
            printing::window_as_pdf(recorded,
                                    QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                QMarginsF(), QPageLayout::Millimeter),
                                    page_resolution);
        const Clock::time_point page_made = Clock::now();
        if (pdf.isEmpty()) {
            fail("no page was made");
        }

        QPrintDialog* dialog = wait_for_dialog(window);
        dialog->printer()->setResolution(page_resolution);
        dialog->printer()->setOutputFileName(folder.filePath(QStringLiteral("sheet.pdf")));
        // The dialog hands its file field to the printer when accepted; the probe
        // times the writing alone, as the dialog's OK runs it.
        dialog->hide();
        const Clock::time_point ok = Clock::now();
        const std::optional<QString> failure =
            printing::print_window_on(*dialog->printer(), recorded);
        const Clock::time_point written = Clock::now();
        if (failure) {
            fail("the PDF file could not be written");
        }
        dialog->reject();
        if (!QTest::qWaitFor([&] { return !window.print_busy(); }, 5000)) {
            fail("cancelling the dialog did not end the PRINT");
        }
        QTest::qWait(20);
        if (i == 0) {
            first_print = milliseconds(handed_on - clicked);
        }
        if (i >= warm_up_clicks) {
            click_to_thread.push_back(milliseconds(handed_on - clicked));
            page_as_pdf.push_back(milliseconds(page_made - page_started));
            ok_to_file.push_back(milliseconds(written - ok));
        }
    }

    std::printf("PRINT, window %dx%d, page A4 landscape at %d dpi; %d clicks\n", window.width(),
                window.height(), page_resolution, clicks);
    std::printf("  %-46s %8s %8s %8s\n", "milliseconds", "median", "p90", "max");
    std::printf("  %-46s %8.2f\n", "window thread: first PRINT, module load included", first_print);
    print_row("window thread: click until the job leaves it", click_to_thread);
    print_row("sending thread: the page made as a PDF", page_as_pdf);
    print_row("window thread: dialog OK to a PDF file written", ok_to_file);
    const double median = summarise(click_to_thread).median;
    std::printf("  budget for the window thread, %.0f ms at the median: %s\n", budget_ms,
                median < budget_ms ? "met" : "NOT met");
    return 0;
}
