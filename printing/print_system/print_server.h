// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The talk with the print system: finding the default printer (or the one chosen in the
// print dialog), sending it the page, and learning whether the job was accepted. Every
// call here may wait on the print system, so it runs on a thread of its own
// (print_jobs.h), never on the window's, under the one deadline of the PRINT. Each
// platform has its own print system behind this one function:
//
// CUPS (print_server_cups.cpp, Linux): learning the printer's paper and resolution and
// sending the page as a PDF job. Each wait on the server is cut short at the deadline
// or when the caller gives up. The outcome says what really happened at the step that
// failed: the answer to that step's own request, in the server's words, or that none
// came (the server did not answer in time, or the connection closed); the server is
// named as its user set it, host:port or the socket's path.
// The job is created held, gets its document, and is released only once the server
// has confirmed the whole document. A job the program gives up on is cancelled on a
// thread of its own, which keeps knocking for a while after the outcome has been told:
// a hung server that comes back may still answer the Create-Job (the connection is
// kept for that answer, which names the job) or take the document, and the job, held,
// cannot print meanwhile.
//
// The Windows spooler (print_server_windows.cpp): the page drawn through the toolkit's
// own printer onto the printer's device, and printed once the spooler took the whole
// job. A job given up on before that is aborted.

#include "page/window_picture.h"

#include <QPageLayout>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

namespace printing {

struct SendOutcome {
    enum class Kind {
        printed,             // the print system took the whole document and started the job
        no_default_printer,  // no printer, or none is the default
        no_print_server,     // nothing answers where the print server should be (CUPS)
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
// gone): every wait still under way ends, and a job already created, or still being
// created, is cancelled.
using GiveUp = std::atomic<bool>;

// Talks to the platform's print system: on Linux the print server named by the
// environment and the CUPS client settings, on Windows the spooler.
[[nodiscard]] SendOutcome send_to_print_server(const SendRequest& request, const GiveUp& give_up);

}  // namespace printing
