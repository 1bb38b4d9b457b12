// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PRINT as the main window sees it. The printing code (print_jobs.h and what it uses:
// the print dialog, the PDF writer, the print system's client library) lives in a
// module of its own that the window loads at the first PRINT (gui/printing_loader.h),
// so that none of it is mapped into a program that never prints. The window knows it only
// through this class, which the module makes with its one exported function.
//
// The hooks are called on the window's thread: `failed` with the reason when the sheet
// was not printed, `busy` when a PRINT starts and when it is over.

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace printing {

class PrintService {
public:
    struct Hooks {
        std::function<void(const QString& reason)> failed;
        std::function<void(bool busy)> busy;
    };

    PrintService() = default;
    virtual ~PrintService() = default;
    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;

    // PRINT: records the window now and sends it on; does nothing while busy.
    virtual void print() = 0;
    [[nodiscard]] virtual bool busy() const = 0;
    // The print dialog while it is open.
    [[nodiscard]] virtual QDialog* dialog() const = 0;
};

// The module's one exported function: a new PrintService for the window, owned by the
// caller, which destroys it before the window. C linkage, so that the loader finds it
// by this plain name.
using MakePrintService = PrintService* (*)(QWidget& window, PrintService::Hooks hooks);
inline constexpr char make_print_service_name[] = "korvane_make_print_service";

}  // namespace printing
