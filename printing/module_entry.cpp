// SPDX-License-Identifier: GPL-3.0-or-later
// The printing module's one entry point (print_service.h): the window loads the module
// at the first PRINT and makes its PrintService here.

#include "print_jobs.h"

#include <memory>
#include <utility>

extern "C" Q_DECL_EXPORT printing::PrintService*
korvane_make_print_service(QWidget& window, printing::PrintService::Hooks hooks)
{
    // Owned by the caller from here on (MakePrintService).
    return std::make_unique<printing::PrintJobs>(window, std::move(hooks)).release();
}
