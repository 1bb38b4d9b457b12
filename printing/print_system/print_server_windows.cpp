// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_server.h"

#include "page/print_hold.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtGlobal>
#include <QtPrintSupport/private/qprintengine_win_p.h>

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>

namespace printing {

namespace {

// The name every job of the program has in the spooler's queue.
const QString job_name = QStringLiteral("KORVANE");

// Runs `use` under the window's toolkit lease, or at once for a picture lent by no
// window; false when the window took the lease back first and nothing ran.
template <typename Use> bool under_lease(const WindowPicture& window, Use&& use)
{
    if (window.lease == nullptr) {
        use();
        return true;
    }
    bool ran = false;
    window.lease->while_held([&] {
        use();
        ran = true;
    });
    return ran;
}

bool lease_wanted_back(const WindowPicture& window)
{
    return window.lease != nullptr && window.lease->wanted_back();
}

// Withdraws the document the printer has started at the spooler, so that ending the
// painter afterwards prints nothing. The toolkit's own abort() does nothing on Windows
// (its Windows print engine, as of 6.4, only answers false), so the spooler is told
// through the printer's device context itself; ending the painter then only finds the
// document gone.
void withdraw(QPrinter& printer)
{
    if (printer.abort()) {
        return;
    }
    auto* engine = dynamic_cast<QWin32PrintEngine*>(printer.printEngine());
    if (engine == nullptr) {
        return;
    }
    if (const HDC device = engine->getDC()) {
        AbortDoc(device);
        engine->releaseDC(device);
    }
}

// The toolkit's Windows print engine ends a document with EndPage and EndDoc and answers
// true whatever they return: a spooler that did not take the document only shows as the
// engine's warning. So the warnings of the thread ending a painter are watched, and a
// document whose ending drew one counts as not printed. The handler is installed once
// and passes every message on to the one before it; it stays, as the module does.
thread_local bool* end_failure_seen = nullptr;
QtMessageHandler earlier_handler = nullptr;

void watch_end_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (end_failure_seen != nullptr &&
        message.startsWith(QLatin1String("QWin32PrintEngine::end: End"))) {
        *end_failure_seen = true;
    }
    if (earlier_handler != nullptr) {
        earlier_handler(type, context, message);
    }
}

// True when the spooler refused the end of the page or of the document.
bool end_painter_watched(QPainter& painter)
{
    static std::once_flag installed;
    std::call_once(installed, [] { earlier_handler = qInstallMessageHandler(watch_end_warnings); });
    bool failure_seen = false;
    end_failure_seen = &failure_seen;
    const bool ended = painter.end();
    end_failure_seen = nullptr;
    return ended && !failure_seen;
}

class SpoolerJob {
public:
    SpoolerJob(const SendRequest& request, const GiveUp& give_up)
        : request_(request), give_up_(give_up), deadline_(request.started + request.limit)
    {
    }

    SendOutcome run();

private:
    // Finds the printer and makes the toolkit's printer for it; an outcome when there is
    // none to print on.
    std::optional<SendOutcome> open_printer();
    [[nodiscard]] bool stopped() const
    {
        return give_up_.load() || std::chrono::steady_clock::now() >= deadline_;
    }
    [[nodiscard]] SendOutcome failed(const QString& what) const
    {
        return {SendOutcome::Kind::failed,
                QStringLiteral("the printer \"%1\" %2").arg(printer_name_, what)};
    }
    [[nodiscard]] SendOutcome timed_out() const
    {
        return failed(
            QStringLiteral("did not take the job within %1 seconds.").arg(request_.limit.count()));
    }

    const SendRequest& request_;
    const GiveUp& give_up_;
    const std::chrono::steady_clock::time_point deadline_;
    QString printer_name_;
    std::unique_ptr<QPrinter> printer_;
};

std::optional<SendOutcome> SpoolerJob::open_printer()
{
    const QPrinterInfo printer = request_.printer ? QPrinterInfo::printerInfo(*request_.printer)
                                                  : QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        if (request_.printer) {
            return SendOutcome{SendOutcome::Kind::failed,
                               QStringLiteral("the printer \"%1\" is not set up on this computer.")
                                   .arg(*request_.printer)};
        }
        return SendOutcome{SendOutcome::Kind::no_default_printer,
                           QPrinterInfo::availablePrinterNames().isEmpty()
                               ? QStringLiteral("no printer is set up.")
                               : QStringLiteral("no printer is chosen as the default.")};
    }
    printer_name_ = printer.printerName();
    printer_ = std::make_unique<QPrinter>(printer, QPrinter::HighResolution);
    printer_->setDocName(job_name);
    printer_->setCreator(job_name);
    if (request_.page) {
        printer_->setPageLayout(*request_.page);
    } else {
        // The printer's own paper, turned: the window is wider than it is high.
        printer_->setPageOrientation(QPageLayout::Landscape);
    }
    printer_->setCopyCount(request_.copies);
    return std::nullopt;
}

SendOutcome SpoolerJob::run()
{
    // The toolkit's printers come from its platform plugin, which goes with the
    // application object: they are looked up and made under the window's lease.
    std::optional<SendOutcome> not_opened;
    if (!under_lease(request_.window, [&] { not_opened = open_printer(); })) {
        return {SendOutcome::Kind::failed, QStringLiteral("the window was closed.")};
    }
    if (not_opened) {
        return *not_opened;
    }
    if (stopped()) {
        return timed_out();
    }

    // Starting the document (StartDoc) waits on the spooler, and touches nothing of the
    // toolkit: outside the lease.
    QPainter painter;
    if (!painter.begin(printer_.get())) {
        return failed(QStringLiteral("could not start the job."));
    }
    // The print engine only records what is drawn, and draws it onto the printer's
    // device when the painter ends, with the toolkit's fonts: the ending, too, runs
    // under the lease. It also hands the whole document to the spooler (EndDoc), which
    // the local spooler takes at once.
    const WindowPicture& window = request_.window;
    bool given_up = false;
    bool ended = false;
    const bool drawn = under_lease(window, [&] {
        print_hold("drawing", [&] { return lease_wanted_back(window); });
        // The painter's origin is the top-left corner of the printable area.
        draw_window(painter, window, QRectF(0, 0, printer_->width(), printer_->height()));
        print_hold("drawn", [&] { return lease_wanted_back(window); });
        // Nobody waits for this job any more: it must not print half-way or late.
        given_up = stopped();
        if (given_up) {
            withdraw(*printer_);
        }
        ended = end_painter_watched(painter);
    });
    if (!drawn) {
        // Nothing was drawn, so ending replays nothing of the toolkit's.
        withdraw(*printer_);
        painter.end();
        return {SendOutcome::Kind::failed, QStringLiteral("the window was closed.")};
    }
    if (given_up) {
        return timed_out();
    }
    // The spooler took the whole document only if the ending succeeded, EndPage and EndDoc
    // among it.
    if (!ended || printer_->printerState() == QPrinter::Error) {
        return failed(QStringLiteral("reported an error while taking the job."));
    }
    return {SendOutcome::Kind::printed, {}};
}

}  // namespace

SendOutcome send_to_print_server(const SendRequest& request, const GiveUp& give_up)
{
    SpoolerJob job(request, give_up);
    return job.run();
}

}  // namespace printing
