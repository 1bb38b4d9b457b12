// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The note of the event under way that a crash of monkey_test leaves on the standard
// error: AddressSanitizer, UndefinedBehaviorSanitizer and a fatal signal end the process
// before any comparison could report it. Each platform catches the crash its own way
// (crash_note_posix.cpp, crash_note_windows.cpp).

#include <array>

// The event under way, for a crash. Written before each event; read only by the
// crash handler.
inline std::array<char, 1024> event_under_way{};

// While it lives, a crash writes event_under_way to the standard error and then goes on
// to the handler that was there before (QtTest's, which names the test function).
class CrashNote {
public:
    CrashNote();
    ~CrashNote();
    CrashNote(const CrashNote&) = delete;
    CrashNote& operator=(const CrashNote&) = delete;
};
