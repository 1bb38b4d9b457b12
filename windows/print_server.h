// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The talk with the print system (CUPS): finding the printers and the default one,
// learning its paper and resolution, sending the page as a PDF job, and learning
// whether the job was accepted. Every call here may wait on the print server, so it
// runs on a thread of its own (print_job.h), never on the window's. Each wait on the
// server is cut short at the deadline or when the caller gives up, and the outcome
// says what really happened, in the server's own words where it gives them.

#include "printing.h"

#include <QPageLayout>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

namespace windows {

struct SendOutcome {
    enum class Kind {
        printed,             // the printer's queue accepted the whole job
        no_default_printer,  // the server answered: no printer, or none is the default
        no_print_server,     // nothing answers where the print server should be
        failed,              // the job was not printed; `reason` says why
    };
    Kind kind = Kind::failed;
    QString reason;
};

struct SendRequest {
    WindowPicture window;
    // A printer chosen in the print dialog, with the paper and copies chosen there;
    // without one, the default printer with its default paper.
    std::optional<QString> printer;
    std::optional<QPageLayout> page;
    int copies = 1;
    // From PRINT on, how long the print server may take for all of it.
    std::chrono::steady_clock::time_point started;
    std::chrono::seconds limit{10};
};

// Set by the window when it stops waiting (the time limit passed, or the window is
// gone): every wait still under way ends, and a job already created is cancelled.
using GiveUp = std::atomic<bool>;

// Talks to the print server named by the environment and the CUPS client settings.
[[nodiscard]] SendOutcome send_to_print_server(const SendRequest& request, const GiveUp& give_up);

}  // namespace windows
