// SPDX-License-Identifier: GPL-3.0-or-later
#include "job_withdrawal.h"

#include <thread>
#include <utility>

namespace printing {

namespace {

// After the window has been told, how long a job given up on is still sought out and
// cancelled: a server that comes back within this time answers the request it was
// left with and then takes the cancel.
constexpr std::chrono::seconds withdraw_time{30};
// How often a withdrawal knocks again at a server that is not there (restarting).
constexpr std::chrono::milliseconds knock_pause{500};

}  // namespace

void Withdrawal::run()
{
    Watch watch{nullptr, Clock::now() + withdraw_time};
    if (job == 0) {
        if (waiting_for_answer == nullptr) {
            // The connection closed without an answer: a job the server may have
            // made before it went cannot be named.
            return;
        }
        httpSetTimeout(waiting_for_answer.get(), wait_slice_seconds, keep_waiting, &watch);
        const Response late(cupsGetResponse(waiting_for_answer.get(), place.resource.c_str()));
        if (late == nullptr || (job = job_id(late.get())) <= 0) {
            return;
        }
    }
    waiting_for_answer.reset();
    while (!watch.over()) {
        if (const Connection http = connect_watched(watch)) {
            // Any answer will do: a job already gone cannot print either.
            if (const Response answer(cupsDoRequest(http.get(),
                                                    job_request(IPP_OP_CANCEL_JOB, place, job),
                                                    place.resource.c_str()));
                answer != nullptr || watch.cut_short) {
                return;
            }
        }
        std::this_thread::sleep_for(knock_pause);
    }
}

void withdraw(Withdrawal withdrawal)
{
    std::thread([withdrawal = std::move(withdrawal)]() mutable { withdrawal.run(); }).detach();
}

}  // namespace printing
