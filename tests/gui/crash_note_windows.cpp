// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash_note.h"

#include <io.h>

#include <csignal>
#include <cstddef>
#include <cstring>

namespace {

// The C runtime's signals: an access violation reaches the handler as SIGSEGV, abort()
// as SIGABRT. There is no sigaction: each handler is set and put back with signal().
constexpr std::array fatal_signals = {SIGSEGV, SIGABRT, SIGFPE, SIGILL};
using Handler = void (*)(int);
std::array<Handler, fatal_signals.size()> earlier_handlers{};

extern "C" void tell_event_under_way(int signal)
{
    // The standard error, unbuffered: the process goes down right after.
    [[maybe_unused]] const int written = ::_write(
        2, event_under_way.data(), static_cast<unsigned int>(std::strlen(event_under_way.data())));
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        if (fatal_signals[i] == signal) {
            std::signal(signal, earlier_handlers[i] != SIG_ERR ? earlier_handlers[i] : SIG_DFL);
        }
    }
    std::raise(signal);
}

}  // namespace

CrashNote::CrashNote()
{
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        earlier_handlers[i] = std::signal(fatal_signals[i], tell_event_under_way);
    }
}

CrashNote::~CrashNote()
{
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        if (earlier_handlers[i] != SIG_ERR) {
            std::signal(fatal_signals[i], earlier_handlers[i]);
        }
    }
}
