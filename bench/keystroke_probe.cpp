// SPDX-License-Identifier: GPL-3.0-or-later
// keystroke_probe [KEYSTROKES]
//
// How long a keystroke in the club length of the 1 iron takes to reach the screen. The
// length fill is ON at start, so every keystroke there rewrites rows 1 to 11 of the
// column: the deepest cascade one key runs, and eleven boxes to repaint.
//
// The keys alternate Backspace and "0" at the end of the box ("40" -> "4" -> "40" ...),
// so every key changes the text and every key refills the column. Each is handed to the
// box as a spontaneous key event, which is what the toolkit makes of a key from the X
// server once it has found the focus widget (the box has the focus, as at start); reading
// the key from the server is left out. Between two keys the probe waits as long as a fast
// typist would, so each key starts from an idle window.
//
// Where a keystroke ends: once the X server has taken the frame in which the sheet's
// surface, which draws the refilled cells, was repainted (PaintClock in window_probe.h
// tells when). A Paint event alone would not do: the pass still has the other widgets to
// paint and the flush to do after it.
//
// It needs an X display (bench/gui.sh keystroke starts a private Xvfb): the
// offscreen platform flushes into nothing and would leave the last step out.

#include "bindings.h"
#include "club_sheet.h"
#include "main_window.h"
#include "sheet_box.h"
#include "sheet_surface.h"
#include "window_probe.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using window_probe::fail;
using window_probe::PaintClock;
using Clock = PaintClock::Clock;
using window_probe::summarise;
using window_probe::Summary;

constexpr int default_keystrokes = 200;
// Keystrokes run and thrown away first: the first paints of a box fill font and glyph
// caches that every later keystroke finds ready.
constexpr int warm_up_keystrokes = 10;
// About the gap between two keys of a fast typist.
constexpr int pause_between_keys_ms = 20;
constexpr int paint_timeout_ms = 2000;
constexpr double frame_us = 1'000'000.0 / 60.0;
constexpr double goal_us = frame_us / 4.0;

struct Sample {
    double handled_us;  // the key event delivered: the cascade and the new texts
    double waited_us;   // back in the event loop until the repaint starts
    double painted_us;  // the repaint of the dirty boxes and the flush
    double shown_us;    // the X server taking the image
    double total_us;    // key to screen
    int widgets_painted;
};

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The last cell the length fill rewrites, as the window shows it.
QString last_length(const gui::SheetSurface& surface)
{
    return surface.shown_text(sheet::Column::Text1, sheet::row_count - 1);
}

Sample type_key(PaintClock& application, QLineEdit& length, const gui::SheetSurface& surface,
                bool erase)
{
    const QString before = last_length(surface);
    application.watch(&surface);
    const Clock::time_point start = Clock::now();
    if (erase) {
        QTest::keyClick(&length, Qt::Key_Backspace);
    } else {
        QTest::keyClick(&length, '0');
    }
    const Clock::time_point handled = Clock::now();
    if (last_length(surface) == before) {
        fail("the keystroke did not refill the column; is the length switch ON?");
    }
    application.wait_for_frame(paint_timeout_ms, "the changed cells were not repainted within 2 s");
    const PaintClock::Frame& frame = application.frame();
    return {
        .handled_us = microseconds(handled - start),
        .waited_us = microseconds(frame.began - handled),
        .painted_us = microseconds(frame.flushed - frame.began),
        .shown_us = microseconds(frame.shown - frame.flushed),
        .total_us = microseconds(frame.shown - start),
        .widgets_painted = frame.widgets_painted,
    };
}

template <typename Field>
void print_row(const char* name, const std::vector<Sample>& samples, Field field)
{
    std::vector<double> values;
    values.reserve(samples.size());
    for (const Sample& sample : samples) {
        values.push_back(sample.*field);
    }
    const Summary summary = summarise(std::move(values));
    std::printf("  %-34s %9.0f %9.0f %9.0f\n", name, summary.median, summary.p90, summary.max);
}

}  // namespace

int main(int argc, char* argv[])
{
    const int keystrokes =
        window_probe::count_argument(argc, argv, default_keystrokes, 100'000,
                                     "usage: keystroke_probe [KEYSTROKES], 1 to 100000");
    PaintClock application(argc, argv);

    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet(bindings);
    gui::MainWindow window(sheet);
    window_probe::show_and_activate(window);
    QLineEdit* length = window.cell_box(sheet::Column::Text1, 0);
    if (!length->hasFocus()) {
        fail("the club length of the 1 iron does not have the focus at start");
    }
    // Untimed: the caret to the end of "40", then the first frames out of the way.
    QTest::keyClick(length, Qt::Key_End);
    QTest::qWait(200);

    bool erase = true;
    for (int i = 0; i < warm_up_keystrokes; ++i) {
        type_key(application, *length, *window.surface(), erase);
        erase = !erase;
        QTest::qWait(pause_between_keys_ms);
    }
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(keystrokes));
    for (int i = 0; i < keystrokes; ++i) {
        samples.push_back(type_key(application, *length, *window.surface(), erase));
        erase = !erase;
        QTest::qWait(pause_between_keys_ms);
    }

    std::printf("Keystroke to screen: %s, length fill ON, rows 1 to 11 refilled; "
                "%d keystrokes\n",
                sheet::cell_object_name(sheet::Column::Text1, 0).c_str(), keystrokes);
    std::printf("  %-34s %9s %9s %9s\n", "microseconds", "median", "p90", "max");
    print_row("key delivered: cascade, new texts", samples, &Sample::handled_us);
    print_row("event loop until the repaint", samples, &Sample::waited_us);
    print_row("repaint and flush", samples, &Sample::painted_us);
    print_row("X server takes the image", samples, &Sample::shown_us);
    print_row("key to screen", samples, &Sample::total_us);

    std::vector<double> totals;
    std::vector<double> widgets;
    for (const Sample& sample : samples) {
        totals.push_back(sample.total_us);
        widgets.push_back(sample.widgets_painted);
    }
    const Summary total = summarise(std::move(totals));
    const Summary painted = summarise(std::move(widgets));
    std::printf("  widgets painted per keystroke: median %.0f, max %.0f\n", painted.median,
                painted.max);
    std::printf("  share of a 60 Hz frame (%.0f us): median %.1f %%, p90 %.1f %%, max %.1f %%\n",
                frame_us, 100.0 * total.median / frame_us, 100.0 * total.p90 / frame_us,
                100.0 * total.max / frame_us);
    std::printf("  goal, a quarter frame (%.0f us) at the 90th percentile: %s\n", goal_us,
                total.p90 < goal_us ? "met" : "NOT met");
    return 0;
}
