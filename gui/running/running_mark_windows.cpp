// SPDX-License-Identifier: GPL-3.0-or-later
#include "running/running_mark.h"

#include <windows.h>

namespace gui {

// The name the installer looks for, given by the top-level lists to the program and to
// the installer alike. Without a prefix, in the user's session: the installer installs
// for the user who runs it. Several copies may run at once; each holds the mutex open,
// and it exists until the last one ends. When it cannot be made the program runs all the
// same: the uninstaller still checks afterwards that every file went, and says so when
// one did not.
RunningMark::RunningMark() : handle_(CreateMutexW(nullptr, FALSE, L"" KORVANE_RUNNING_MUTEX)) {}

RunningMark::~RunningMark()
{
    if (handle_ != nullptr) {
        CloseHandle(handle_);
    }
}

}  // namespace gui
