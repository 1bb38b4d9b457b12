// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash_note.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>

namespace {

constexpr std::array fatal_signals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Slot i holds what fatal_signals[i] had before, so the two arrays share one index.
std::array<struct sigaction, fatal_signals.size()> earlier_handlers{};

extern "C" void tell_event_under_way(int signal)
{
    // write() may be called from a signal handler, unlike stdio; strlen needs the zero byte that
    // ends the text.
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, event_under_way.data(), std::strlen(event_under_way.data()));
    // Then the handler that was there before, QtTest's, which names the test function.
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        // The signal is blocked while this handler runs, so the raise below stays pending and
        // reaches the restored handler once this one returns.
        if (fatal_signals[i] == signal) {
            ::sigaction(signal, &earlier_handlers[i], nullptr);
        }
    }
    ::raise(signal);
}

}  // namespace

CrashNote::CrashNote()
{
    struct sigaction action {};
    action.sa_handler = tell_event_under_way;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        ::sigaction(fatal_signals[i], &action, &earlier_handlers[i]);
    }
}

CrashNote::~CrashNote()
{
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        ::sigaction(fatal_signals[i], &earlier_handlers[i], nullptr);
    }
}
