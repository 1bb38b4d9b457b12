// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finding and loading the printing module (print_service.h) at the first PRINT. It is
// installed in the package's private library directory on Linux, beside the program on
// Windows, and found relative to the program's own directory; the build tree lays it
// out the same way, so that a program or test run from the build tree loads the module
// built beside it. Loaded once and
// never unloaded: a sending thread may still be running its code when the window goes.

#include "print_service.h"

#include <QString>

#include <memory>
#include <variant>

class QWidget;

namespace gui {

// Where the program looks for the module, relative to the directory of the running
// program.
[[nodiscard]] QString print_module_path();

// Loads the module at `path` (once per path) and makes the window's PrintService, or
// gives the loader's reason why it could not.
[[nodiscard]] std::variant<std::unique_ptr<printing::PrintService>, QString>
load_print_service(const QString& path, QWidget& window, printing::PrintService::Hooks hooks);

}  // namespace gui
