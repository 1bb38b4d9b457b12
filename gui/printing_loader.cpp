// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <utility>

namespace gui {

QString print_module_path()
{
    // KORVANE_PRINT_MODULE: the module's file as seen from the program's install
    // directory (CMake computes it, with the module's file name), e.g.
    // ../lib/x86_64-linux-gnu/korvane/printing.so on Linux, ./printing.dll on Windows.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(KORVANE_PRINT_MODULE));
}

std::variant<std::unique_ptr<printing::PrintService>, QString>
load_print_service(const QString& path, QWidget& window, printing::PrintService::Hooks hooks)
{
    // Never unloaded: QLibrary's destructor leaves it mapped with this hint, and a
    // second load of the same path only counts up.
    QLibrary module(path);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (!module.load()) {
        return QStringLiteral("the printing module could not be loaded: %1")
            .arg(module.errorString());
    }
    const auto make = reinterpret_cast<printing::MakePrintService>(
        module.resolve(printing::make_print_service_name));
    if (make == nullptr) {
        return QStringLiteral("the printing module %1 is not one of this program: %2")
            .arg(path, module.errorString());
    }
    return std::unique_ptr<printing::PrintService>(make(window, std::move(hooks)));
}

}  // namespace gui
