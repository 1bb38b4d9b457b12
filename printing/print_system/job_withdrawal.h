// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cups_requests.h"

namespace printing {

// A job the program has given up on, and said so: the server may still answer the
// request that creates it, or take its document, when it comes back. Whatever it does
// then, the job must never print and must not stay in the queue: it was created held,
// so a late document does not start it, and it is cancelled as soon as the server
// listens again. On a thread of its own, so that the window is told at once; it uses
// libcups alone and ends by itself after `withdraw_time`, also when the program exits
// first (a cancel already sent is still carried out by the server).
struct Withdrawal {
    PrinterPlace place;
    int job = 0;                    // 0: the answer to the Create-Job is still to come
    Connection waiting_for_answer;  // the connection that Create-Job went out on

    void run();
};

// Runs the withdrawal on a thread of its own, which ends by itself.
void withdraw(Withdrawal withdrawal);

}  // namespace printing
