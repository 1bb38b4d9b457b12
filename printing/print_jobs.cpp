// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_jobs.h"

#include "page/print_hold.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <mutex>
#include <utility>

namespace printing {

namespace {

// The thread's own deadline comes first; this margin lets its answer arrive before the
// window gives up on it, so that the message names the step that hung.
constexpr std::chrono::seconds window_grace{2};

}  // namespace

// What the window and one sending thread share. The window clears `receiver` when it
// goes away; the thread posts its outcome only while it is set, under the lock, so a
// post never reaches a destroyed object.
struct PrintJobs::Attempt {
    std::mutex lock;
    PrintJobs* receiver = nullptr;
    GiveUp give_up{false};
};

PrintJobs::PrintJobs(QWidget& window, Hooks hooks) : window_(window), hooks_(std::move(hooks))
{
    limit_timer_.setSingleShot(true);
    limit_timer_.setInterval(limit + window_grace);
    connect(&limit_timer_, &QTimer::timeout, this, &PrintJobs::give_up_waiting);
}

PrintJobs::~PrintJobs()
{
    if (waiting_for_ != nullptr) {
        const std::lock_guard hold(waiting_for_->lock);
        waiting_for_->receiver = nullptr;
        waiting_for_->give_up = true;
    }
    // The thread may be drawing, and a drawing takes a few milliseconds.
    lease_->take_back();
    // Given up on and without the toolkit, a thread ends at once unless it is inside
    // the print system.
    const QDeadlineTimer deadline(exit_grace);
    for (const QPointer<QThread>& sender : senders_) {
        if (sender != nullptr && sender->wait(deadline)) {
            delete sender;
        }
    }
}

void PrintJobs::print()
{
    if (busy_) {
        return;
    }
    // Recorded first: the greyed PRINT of a print under way is not what the window
    // showed at the click.
    recorded_ = record_window(window_);
    recorded_.lease = lease_;
    set_busy(true);
    SendRequest request;
    request.window = recorded_;
    request.limit = limit;
    send(std::move(request));
}

void PrintJobs::send(SendRequest request)
{
    // A picture is replayed from a buffer of its own that the replay moves through, so
    // the thread gets a copy that shares nothing with the window's.
    request.window.picture.setData(request.window.picture.data(), request.window.picture.size());
    auto attempt = std::make_shared<Attempt>();
    attempt->receiver = this;
    waiting_for_ = attempt;
    request.started = std::chrono::steady_clock::now();
    limit_timer_.start();
    // Not waited for while the window stands: a thread stuck in libcups past the limit
    // ends by itself later. A QThread rather than a thread of the standard library: it
    // tells when it has ended with all it held of the toolkit's freed.
    QThread* sender = QThread::create([attempt, request = std::move(request)] {
        print_hold("recorded", [&] { return attempt->give_up.load(); });
        print_hold("asking", [] { return true; });
        const SendOutcome outcome = send_to_print_server(request, attempt->give_up);
        const std::lock_guard hold(attempt->lock);
        if (PrintJobs* receiver = attempt->receiver) {
            QMetaObject::invokeMethod(
                receiver, [receiver, attempt, outcome] { receiver->settle(attempt, outcome); },
                Qt::QueuedConnection);
        }
    });
    connect(sender, &QThread::finished, sender, &QObject::deleteLater);
    std::erase_if(senders_, [](const QPointer<QThread>& ended) { return ended == nullptr; });
    senders_.emplace_back(sender);
    sender->start();
}

void PrintJobs::settle(const std::shared_ptr<Attempt>& attempt, const SendOutcome& outcome)
{
    if (attempt != waiting_for_) {
        return;  // the window gave up on it at the limit and has said so
    }
    waiting_for_.reset();
    limit_timer_.stop();
    const bool chosen_in_dialog = std::exchange(chosen_in_dialog_, false);
    switch (outcome.kind) {
    case SendOutcome::Kind::printed: set_busy(false); return;
    case SendOutcome::Kind::no_default_printer:
    case SendOutcome::Kind::no_print_server:
        if (!chosen_in_dialog) {
            open_dialog(outcome.reason);
            return;
        }
        break;
    case SendOutcome::Kind::failed: break;
    }
    set_busy(false);
    hooks_.failed(outcome.reason);
}

void PrintJobs::give_up_waiting()
{
    if (waiting_for_ == nullptr) {
        return;
    }
    {
        const std::lock_guard hold(waiting_for_->lock);
        waiting_for_->give_up = true;
        waiting_for_->receiver = nullptr;
    }
    waiting_for_.reset();
    chosen_in_dialog_ = false;
    set_busy(false);
    // The user was promised the limit; the grace is the window's own.
    hooks_.failed(
        QStringLiteral("the print server did not answer within %1 seconds.").arg(limit.count()));
}

namespace {

// The dialog's file for "print to file" is a folder outside X11 (the home directory, or
// the working directory when that is inside it), where printing fails with "is a
// directory": it gets the file the dialog names on X11, after the document, in that
// folder. The folder is known by its closing slash as well as by being one: a home
// directory that does not exist (as in a package build) is still named as a folder. The
// printer the dialog chose stays chosen.
void suggest_file_name(QPrintDialog& dialog)
{
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (file != nullptr && (file->text().isEmpty() || file->text().endsWith(QLatin1Char('/')) ||
                            QFileInfo(file->text()).isDir())) {
        const QString folder = file->text().isEmpty() ? QDir::homePath() : file->text();
        file->setText(QDir(folder).filePath(QStringLiteral("KORVANE.pdf")));
    }
}

}  // namespace

void PrintJobs::open_dialog(const QString& without_dialog)
{
    dialog_printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    dialog_printer_->setDocName(QStringLiteral("KORVANE"));
    dialog_printer_->setCreator(QStringLiteral("KORVANE"));
    dialog_printer_->setPageOrientation(QPageLayout::Landscape);
    dialog_ = new QPrintDialog(dialog_printer_.get(), &window_);
    dialog_->setObjectName(QStringLiteral("print dialog"));
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog_->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog_->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    auto finished = std::make_shared<bool>(false);
    connect(dialog_, &QDialog::finished, this, [this, finished](int result) {
        *finished = true;
        if (result == QDialog::Accepted) {
            print_chosen();
        } else {
            set_busy(false);
        }
    });
    // Window-modal and not waited for: the event loop goes on while it is open. (The
    // system's own dialog on Windows is modal by itself, and over when open() returns.)
    dialog_->open();
    if (!*finished && dialog_ != nullptr && !dialog_->isVisible()) {
        // The system's dialog on Windows opens only with a printer of the system to
        // start from: without any, nothing can be chosen and nothing is printed.
        dialog_->deleteLater();
        set_busy(false);
        hooks_.failed(without_dialog);
        return;
    }
    if (dialog_ != nullptr) {
        suggest_file_name(*dialog_);
    }
}

void PrintJobs::print_chosen()
{
    if (dialog_printer_->outputFormat() == QPrinter::PdfFormat) {
        // A file on this computer: written here, at once, by the toolkit.
        const std::optional<QString> failure = print_window_on(*dialog_printer_, recorded_);
        set_busy(false);
        if (failure) {
            hooks_.failed(*failure);
        }
        return;
    }
    // A printer of the print system: sent as the default printer's page is, so that its
    // refusal or silence is seen, on the paper and copies chosen in the dialog.
    SendRequest request;
    request.window = recorded_;
    request.printer = dialog_printer_->printerName();
    request.page = dialog_printer_->pageLayout();
    request.copies = dialog_printer_->copyCount();
    request.limit = limit;
    chosen_in_dialog_ = true;
    send(std::move(request));
}

void PrintJobs::set_busy(bool busy)
{
    if (busy_ != busy) {
        busy_ = busy;
        hooks_.busy(busy);
    }
}

}  // namespace printing
