// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PRINT from the window's side. The window is recorded at the click (page/window_picture.h); the
// print system is then asked on a thread of its own (print_system/print_server.h), so that a slow,
// hung or vanished print server never stops the window from taking edits and clicks.
// The outcome comes back to the window's thread as a queued call:
//
// - accepted by the default printer: nothing is shown;
// - no default printer, or no print system at all: the toolkit's print dialog opens,
//   window-modal and set to landscape; the user picks a printer or a PDF file, or
//   cancels and nothing is printed;
// - anything else: the failure hook gets the reason, in the print server's words
//   where it gives them.
//
// The print server has `limit` for all of it: the thread ends its waits on the server
// at its next look at the clock after that, withdraws a half-sent job and reports that
// the server did not answer. Should the thread itself not come back (it cannot be
// stopped inside a libcups call), the window stops waiting a moment later, says so,
// and drops whatever the thread reports afterwards.
//
// The window's side is the PrintService of the printing module (print_service.h);
// the window destroys it before itself. Then it gives up on a thread still under way
// and takes back the toolkit lease (page/window_picture.h), so that nothing of the toolkit is
// touched off the window's thread once the application object is gone. A thread that has
// drawn a page holds fonts of the toolkit's, which it frees as it ends: the window waits
// up to `exit_grace` for a thread it gave up on to end, so that the program does not exit
// under it; one still in the print system after that is left to end by itself.
//
// While one PRINT is under way (sent, or its dialog open) a second PRINT does nothing:
// the first is still the user's, and a second page of the same sheet would only pile
// up behind a hung server. The busy hook lets the window grey the command meanwhile.

#include "page/window_picture.h"
#include "print_service.h"
#include "print_system/print_server.h"

#include <QObject>
#include <QPointer>
#include <QPrintDialog>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace printing {

class PrintJobs : public QObject, public PrintService {
public:
    static constexpr std::chrono::seconds limit{10};
    static constexpr std::chrono::milliseconds exit_grace{500};

    PrintJobs(QWidget& window, Hooks hooks);
    ~PrintJobs() override;

    void print() override;
    [[nodiscard]] bool busy() const override { return busy_; }
    [[nodiscard]] QDialog* dialog() const override { return dialog_; }

private:
    struct Attempt;

    void send(SendRequest request);
    void settle(const std::shared_ptr<Attempt>& attempt, const SendOutcome& outcome);
    void give_up_waiting();
    // Opens the print dialog; `without_dialog` is the reason the user is given should it
    // not open.
    void open_dialog(const QString& without_dialog);
    void print_chosen();
    void set_busy(bool busy);

    QWidget& window_;
    Hooks hooks_;
    std::shared_ptr<ToolkitLease> lease_ = std::make_shared<ToolkitLease>();
    bool busy_ = false;
    // The window as it was at the click, for the dialog and for the print system.
    WindowPicture recorded_;
    bool chosen_in_dialog_ = false;
    std::shared_ptr<Attempt> waiting_for_;
    QTimer limit_timer_;
    std::unique_ptr<QPrinter> dialog_printer_;
    QPointer<QPrintDialog> dialog_;
    // The sending threads not yet ended, the newest last.
    std::vector<QPointer<QThread>> senders_;
};

}  // namespace printing
