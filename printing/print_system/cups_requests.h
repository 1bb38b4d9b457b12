// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The print system's client library (libcups) under a watch: connections whose every
// wait ends once a deadline has passed or the window has given up, the requests about
// the printer's jobs, and the server and its answers in words a message can carry. Used
// by the talk with the print server (print_server.h) and by the withdrawal of a job
// given up on (job_withdrawal.h), on their own threads; nothing here touches a window.

#include "print_server.h"

#include <QString>

#include <cups/cups.h>

#include <chrono>
#include <memory>
#include <string>

namespace printing {

using Clock = std::chrono::steady_clock;

// How often a wait on the server looks at the deadline and at the window giving up.
constexpr double wait_slice_seconds = 0.25;

// When the waits of one talk with the server end: at its deadline, or once the window
// has given up.
struct Watch {
    const GiveUp* give_up = nullptr;  // none once the window has been told
    Clock::time_point deadline;
    bool cut_short = false;

    [[nodiscard]] bool over() const
    {
        return (give_up != nullptr && give_up->load()) || Clock::now() >= deadline;
    }
};

// libcups calls this whenever the server has been silent for one slice; 0 ends the
// wait and fails the call under way.
int keep_waiting(http_t* /*http*/, void* data);

// A text of libcups or of the server, trimmed; empty for none.
QString from_cups(const char* text);

// Whether an IPP status is an error rather than one of the successful ones.
bool ipp_failed(ipp_status_t status);

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
using Response = std::unique_ptr<ipp_t, IppDelete>;

// A connection to the print server whose every wait ends once the watch is over.
Connection connect_watched(Watch& watch);

// The server as its user knows it: the socket's path, or host and port (libcups keeps
// the port apart, and a message naming the host alone names the wrong server). An IPv6
// address comes back from libcups in its brackets already.
QString server_name();

// The server's own words in an answer: its status message, or the status's name.
QString answer_words(ipp_t* response);

// Where the printer's jobs are sent: its URI, and the resource the requests go to.
struct PrinterPlace {
    std::string uri;
    std::string resource;
};

PrinterPlace printer_place(const cups_dest_t& dest);

// A request about the printer's jobs, from this program's user; job 0 is none yet.
ipp_t* job_request(ipp_op_t operation, const PrinterPlace& place, int job);

// The job an answer names; 0 when it names none.
int job_id(ipp_t* response);

}  // namespace printing
