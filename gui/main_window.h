// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window layer: shows the club sheet and hands it every edit and click.
//
// MainWindow is the one working surface. It keeps no state of its own: each text box
// shows its cell's text, each button its caption, learned through the sheet's observer
// the moment an operation writes them. Every user edit of a box (a keystroke, a cut, a
// paste, an undo) hands the box's whole new text to the sheet at once, and every click
// presses the sheet's button (bindings.h); the sheet runs the cascade to its end
// before the next event is handled. The menu bar's PRINT prints the window as it shows
// (print_service.h: the printing module, loaded at the first PRINT, asks the print
// system off the window's thread) and ABOUT opens the about window (about_window.h).
// Places, sizes and colours come from the fixed layout in form_layout.h. The app/ start-up builds
// one MainWindow over one ClubSheet and shows it.
//
// A box takes what the user types or pastes up to a length limit, and shows whole any
// longer text the sheet writes into it (sheet_box.h says why).

#include "about_window.h"
#include "club_sheet.h"
#include "print_service.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <array>
#include <memory>

class QPushButton;

namespace gui {

class SheetBox;
class SheetSurface;
class TwipScale;

class MainWindow : public QMainWindow, private sheet::SheetObserver {
public:
    // Shows the sheet as it is; building the window writes nothing into it. PRINT loads
    // the printing module from `print_module` (printing_loader.h).
    explicit MainWindow(sheet::ClubSheet& sheet, QString print_module = {});
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The two menu commands.
    void print_window();
    void show_about();

    // A cell's box, made now if nothing has acted on the cell yet (sheet_surface.h).
    [[nodiscard]] SheetBox* cell_box(sheet::Column column, int row) const;
    [[nodiscard]] SheetSurface* surface() const { return surface_; }
    [[nodiscard]] SheetBox* input_box(sheet::Input input) const;
    [[nodiscard]] QPushButton* button(sheet::Button button) const;
    [[nodiscard]] AboutWindow* about_window() const { return about_; }
    // Whether a PRINT is under way, and its print dialog while that is open.
    [[nodiscard]] bool print_busy() const { return print_ != nullptr && print_->busy(); }
    [[nodiscard]] QDialog* print_dialog() const
    {
        return print_ != nullptr ? print_->dialog() : nullptr;
    }

private:
    void cell_changed(sheet::Column column, int row, std::string_view text) override;
    void input_changed(sheet::Input input, std::string_view text) override;
    void caption_changed(sheet::Button button, std::string_view caption) override;

    bool focusNextPrevChild(bool next) override;

    void build_input_panel(QWidget* client, const TwipScale& scale);
    void build_buttons(QWidget* client, const TwipScale& scale);
    void build_menu_bar();
    void report_print_failure(const QString& reason);

    sheet::ClubSheet& sheet_;
    SheetSurface* surface_ = nullptr;
    std::array<SheetBox*, sheet::input_count> inputs_{};
    std::array<QPushButton*, sheet::button_count> buttons_{};
    // The about window is a window of its own: it outlives the main window when the user
    // closes the main window first, and it destroys itself when closed.
    QPointer<AboutWindow> about_;
    QPointer<QMessageBox> print_failure_;
    QString print_module_;
    QAction* print_command_ = nullptr;
    // Made at the first PRINT; destroyed first of all, while the window still stands.
    std::unique_ptr<printing::PrintService> print_;
};

}  // namespace gui
