// SPDX-License-Identifier: GPL-3.0-or-later
// paste_probe length|grip MEGABYTES [PASTES]
//
// A huge paste through the real X clipboard, and the memory it leaves behind. A second
// process (this program again, with --own-clipboard) owns the CLIPBOARD selection with a
// number MEGABYTES million characters long, so that the paste crosses the X server as a
// paste from another program does, in increments. The probe then, PASTES times (3
// unless told):
//
//   - selects the whole text of the box and pastes (ctrl+v) into it: the club length of
//     the 1 iron, whose length fill rewrites rows 1 to 11, or GRIP WEIGHT IN GRAMS, whose
//     grip fill copies it into the twelve grip weights;
//   - times the paste until the window has repainted the last cell the paste changed and
//     the X server has taken the image (the same end as keystroke_probe's);
//   - replaces the text by a short one, as a user does who sees the wrong paste.
//
// It prints the resident memory at start, the peak resident memory of each paste
// (VmHWM, set back before each), the resident memory after the texts were replaced, and
// last the time the clipboard transfer alone takes, as often: the part of a paste's
// time that is the X server's and the other program's, not this program's.
//
// It needs an X display: bench/gui.sh paste starts a private Xvfb.

#include "allocator/allocator.h"
#include "bindings.h"
#include "club_sheet.h"
#include "main_window.h"
#include "sheet_box.h"
#include "sheet_surface.h"
#include "window_probe.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using window_probe::fail;
using window_probe::PaintClock;
using Clock = PaintClock::Clock;

constexpr int default_pastes = 3;
constexpr int frame_timeout_ms = 30'000;
// Time for the deferred work of the toolkit (deletions, the caret's blink) to settle
// before the memory is read.
constexpr int settle_ms = 300;

// A number whose digits go on far beyond what decides a double, as a wrong clipboard
// from a data file or a log might hold.
QString long_number(qsizetype length)
{
    QString digits = QStringLiteral("4.");
    digits.reserve(length + 10);
    while (digits.size() < length) {
        digits += QStringLiteral("0123456789");
    }
    digits.truncate(length);
    return digits;
}

// The kernel's own count for this process, in megabytes (10^6 bytes, as the paste's).
double status_mb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::strtod(line.c_str() + field.size() + 1, nullptr) * 1024.0 / 1e6;
        }
    }
    fail("no such field in /proc/self/status");
}

// Sets the peak back to the present resident memory, so that the next VmHWM is the peak
// of one paste alone.
void reset_peak()
{
    std::ofstream clear_refs("/proc/self/clear_refs");
    clear_refs << "5\n";
    if (!clear_refs.flush()) {
        fail("cannot write /proc/self/clear_refs to reset the peak");
    }
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void replace_text(QLineEdit& box, const char* text)
{
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QString::fromLatin1(text));
}

// The other program: owns the clipboard until it is ended.
int own_clipboard(int argc, char* argv[])
{
    const long long length = std::atoll(argv[2]);
    QGuiApplication application(argc, argv);
    QGuiApplication::clipboard()->setText(long_number(static_cast<qsizetype>(length)));
    std::puts("ready");
    std::fflush(stdout);
    return QGuiApplication::exec();
}

struct Target {
    std::string box;          // where the paste goes, by its object name
    sheet::Column last_cell;  // the column whose last cell the paste changes
    const char* caption;
    const char* short_text;  // what the user puts back
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "--own-clipboard") {
        return own_clipboard(argc, argv);
    }
    if (argc < 3 || argc > 4) {
        fail("usage: paste_probe length|grip MEGABYTES [PASTES]");
    }
    const std::string where = argv[1];
    const Target target =
        where == "length" ? Target{sheet::cell_object_name(sheet::Column::Text1, 0),
                                   sheet::Column::Text1, "club length, 1 iron", "40"}
        : where == "grip" ? Target{std::string(sheet::control_name(sheet::Input::Text15)),
                                   sheet::Column::Text4, "GRIP WEIGHT IN GRAMS", "50"}
                          : Target{};
    const int megabytes = std::atoi(argv[2]);
    const int pastes = argc == 4 ? std::atoi(argv[3]) : default_pastes;
    if (target.box.empty() || megabytes < 1 || megabytes > 100 || pastes < 1) {
        fail("usage: paste_probe length|grip MEGABYTES [PASTES], 1 to 100 MB");
    }
    gui::hand_large_blocks_back_when_freed();
    PaintClock application(argc, argv);

    QProcess owner;
    owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    owner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--own-clipboard"), QString::number(megabytes * 1'000'000LL)});
    if (!owner.waitForReadyRead(30'000) || !owner.readLine().startsWith("ready")) {
        fail("the program owning the clipboard did not start");
    }

    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet(bindings);
    gui::MainWindow window(sheet);
    window_probe::show_and_activate(window);
    QLineEdit* box = where == "length"
                         ? static_cast<QLineEdit*>(window.cell_box(sheet::Column::Text1, 0))
                         : window.input_box(sheet::Input::Text15);
    const gui::SheetSurface& surface = *window.surface();
    const auto last_cell = [&] {
        return surface.shown_text(target.last_cell, sheet::row_count - 1);
    };
    box->setFocus();
    QTest::qWait(settle_ms);
    const double start_mb = status_mb("VmRSS");

    std::vector<double> times;
    std::vector<double> handled;
    qsizetype kept = 0;
    double peak_mb = 0.0;
    double cleared_mb = 0.0;
    for (int i = 0; i < pastes; ++i) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::processEvents();
        reset_peak();
        const QString before = last_cell();
        application.watch(&surface);
        const Clock::time_point start = Clock::now();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        handled.push_back(seconds(Clock::now() - start));
        kept = box->text().size();
        if (last_cell() == before) {
            fail("the paste did not change the cells it fills; is the fill switch ON?");
        }
        application.wait_for_frame(frame_timeout_ms,
                                   "the window was not repainted within 30 s of the paste");
        times.push_back(seconds(Clock::now() - start));
        peak_mb = std::max(peak_mb, status_mb("VmHWM"));

        replace_text(*box, target.short_text);
        QTest::qWait(settle_ms);
        cleared_mb = status_mb("VmRSS");
    }

    std::vector<double> transfers;
    for (int i = 0; i < pastes; ++i) {
        const Clock::time_point transfer_start = Clock::now();
        const qsizetype transferred = QGuiApplication::clipboard()->text().size();
        transfers.push_back(seconds(Clock::now() - transfer_start));
        if (transferred != megabytes * 1'000'000LL) {
            fail("the clipboard did not hold the whole text");
        }
    }
    owner.kill();
    owner.waitForFinished();

    const double time_goal = megabytes <= 1 ? 0.5 : 4.0;
    const double time = median(times);
    std::printf("Paste %d MB into %s (%s), %d pastes, the box took the first %lld characters\n",
                megabytes, target.box.c_str(), target.caption, pastes,
                static_cast<long long>(kept));
    std::printf("  %-44s %8.3f s\n", "paste to screen, median", time);
    std::printf("  %-44s %8.3f s\n", "paste to screen, slowest",
                *std::max_element(times.begin(), times.end()));
    std::printf("  %-44s %8.3f s\n", "of which the paste handled, median", median(handled));
    std::printf("  %-44s %8.3f s\n", "the clipboard transfer alone, median", median(transfers));
    std::printf("  %-44s %8.1f MB\n", "resident memory at start", start_mb);
    std::printf("  %-44s %8.1f MB\n", "peak resident memory of a paste, highest", peak_mb);
    std::printf("  %-44s %8.1f MB (%+.1f)\n", "resident memory after the last clearing", cleared_mb,
                cleared_mb - start_mb);
    const bool met = time <= time_goal && peak_mb < 100.0 && cleared_mb - start_mb <= 10.0;
    std::printf("  goal: on screen within %.1f s, peak under 100 MB, within 10 MB of the "
                "start after clearing: %s\n",
                time_goal, met ? "met" : "NOT met");
    return 0;
}
