// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "about_window.h"
#include "application_look.h"
#include "bindings.h"
#include "printing_loader.h"
#include "sheet_box.h"
#include "sheet_surface.h"
#include "taskbar/taskbar_hint.h"
#include "twip_scale.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace gui {

namespace {

using sheet::Button;
using sheet::Column;
using sheet::Input;

// A colour of the layout table for one role of a widget's palette.
struct Paint {
    QPalette::ColorRole role;
    layout::Colour colour;
};

// All of a widget's colours in one palette, which the widget resolves once.
void paint_flat(QWidget& widget, std::initializer_list<Paint> paints)
{
    QPalette colours = widget.palette();
    for (const Paint& paint : paints) {
        colours.setColor(paint.role, qcolor(paint.colour));
    }
    widget.setPalette(colours);
}

QLabel* make_label(QWidget* client, std::string_view caption, const QString& name, QRect place,
                   layout::Colour background, layout::Colour text)
{
    auto* label = new QLabel(qstring(caption), client);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAutoFillBackground(true);
    paint_flat(*label, {{QPalette::Window, background}, {QPalette::WindowText, text}});
    return label;
}

QFont button_font(Button button)
{
    const layout::Typeface face = main_form::button_face(button);
    // Where the face is not installed (Linux has no Small Fonts, and no stand-in for it),
    // the window's own family in its size: asking for a missing family by name has the
    // font configuration search every font for it first, for the same face in the end.
    // The list of installed families is read as it stands; asking whether one family is
    // there has the font configuration work out its aliases, which costs as much.
    if (!QFontDatabase::families().contains(qstring(face.family), Qt::CaseInsensitive)) {
        return qfont({"", face.points, face.stand_in, face.kind});
    }
    return qfont(face, QApplication::font().family());
}

}  // namespace

MainWindow::MainWindow(sheet::ClubSheet& sheet, QString print_module)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      sheet_(sheet),
      print_module_(print_module.isEmpty() ? print_module_path() : std::move(print_module))
{
    setObjectName(qstring(main_form::object_name));
    setWindowTitle(qstring(main_form::title));
    paint_flat(*this, {{QPalette::Window, main_form::background}});

    // Every place in the window is scaled at the one DPI of the screen it opens on.
    const TwipScale scale(screen()->logicalDotsPerInch());
    // The cells and the captions are drawn on the client area itself; the inputs and the
    // buttons stand on it in front of them.
    surface_ = new SheetSurface(sheet_, scale, this);
    surface_->setObjectName(QStringLiteral("client"));
    surface_->setFixedSize(scale.size(main_form::client_width, main_form::client_height));
    surface_->setAutoFillBackground(true);
    setCentralWidget(surface_);

    build_input_panel(surface_, scale);
    build_buttons(surface_, scale);
    build_menu_bar();

    // The user can neither resize the window nor can the toolkit choose its size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    // The client area's corner has its place on the screen; the menu bar stands above it.
    const QPoint client_corner = scale.point(main_form::screen_left, main_form::screen_top);
    setGeometry(QRect(client_corner - QPoint(0, surface_->y()), size()));
    keep_off_taskbar(*this);

    cell_box(Column::Text1, 0)->setFocus(Qt::OtherFocusReason);
    sheet_.set_observer(this);
}

MainWindow::~MainWindow()
{
    // Before anything else goes: it takes back what a sending thread may still use.
    print_.reset();
    sheet_.set_observer(nullptr);
    delete about_;
}

void MainWindow::build_input_panel(QWidget* client, const TwipScale& scale)
{
    std::array<QLabel*, sheet::input_count> labels{};
    for (const Input input : sheet::all_inputs) {
        labels[sheet::index(input)] =
            make_label(client, sheet::ClubSheet::input_label(input),
                       qstring(sheet::input_label_object_name(input)),
                       scale.rect(main_form::input_label(input)), main_form::cell_background,
                       main_form::text_colour);
    }
    for (const Input input : sheet::all_inputs) {
        auto* box = new SheetBox(client, [this, input](const QString& text) {
            sheet_.set_text(input, text.toStdString());
        });
        box->setObjectName(qstring(sheet::control_name(input)));
        box->setGeometry(scale.rect(main_form::input(input)));
        box->setAccessibleName(qstring(sheet::ClubSheet::input_label(input)).trimmed());
        labels[sheet::index(input)]->setBuddy(box);
        // Framed as the cells are (sheet_surface.h), on their own background.
        QPalette colours = surface_->cell_colours();
        colours.setColor(QPalette::Base, qcolor(main_form::input_background));
        box->setPalette(colours);
        box->show_text(qstring(sheet_.text(input)));
        inputs_[sheet::index(input)] = box;
    }
}

void MainWindow::build_buttons(QWidget* client, const TwipScale& scale)
{
    for (const Button button : sheet::all_buttons) {
        auto* push = new QPushButton(qstring(sheet_.caption(button)), client);
        push->setObjectName(qstring(sheet::control_name(button)));
        push->setGeometry(scale.rect(main_form::button(button)));
        push->setAutoDefault(false);
        push->setDefault(false);
        // A screen reader reads the caption as the name, as it shows; "ON" alone does
        // not say which fill it switches.
        push->setAccessibleDescription(qstring(main_form::button_description(button)));
        if (main_form::button_face(button).family != main_form::window_face.family) {
            push->setFont(button_font(button));
        }
        paint_flat(*push, {{QPalette::Button, main_form::button_background(button)},
                           {QPalette::ButtonText, main_form::text_colour}});
        connect(push, &QPushButton::clicked, this,
                [this, button] { sheet::press(sheet_, button); });
        buttons_[sheet::index(button)] = push;
    }
}

void MainWindow::build_menu_bar()
{
    QAction* print = menuBar()->addAction(qstring(main_form::print_command.caption));
    print->setObjectName(qstring(main_form::print_command.object_name));
    connect(print, &QAction::triggered, this, &MainWindow::print_window);
    print_command_ = print;
    QAction* about = menuBar()->addAction(qstring(main_form::about_command.caption));
    about->setObjectName(qstring(main_form::about_command.object_name));
    connect(about, &QAction::triggered, this, &MainWindow::show_about);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // The layout's tab order, cell by cell: a cell without its box yet is a stop too, and
    // the focus arriving makes its box. Walked here rather than by the toolkit's focus
    // chain, which knows only the widgets that exist.
    std::vector<main_form::TabStop> stops;
    for (const main_form::TabStop& stop : main_form::tab_order) {
        if (const auto* cells = std::get_if<main_form::CellRun>(&stop)) {
            for (int row = cells->first_row; row <= cells->last_row; ++row) {
                stops.emplace_back(main_form::CellRun{cells->column, row, row});
            }
        } else {
            stops.push_back(stop);
        }
    }
    const QWidget* focused = focusWidget();
    const auto holds_focus = [&](const main_form::TabStop& stop) {
        if (const auto* cell = std::get_if<main_form::CellRun>(&stop)) {
            return focused != nullptr &&
                   surface_->made_box(cell->column, cell->first_row) == focused;
        }
        if (const auto* input = std::get_if<Input>(&stop)) {
            return focused == input_box(*input);
        }
        return focused == button(std::get<Button>(stop));
    };
    const auto here = std::find_if(stops.begin(), stops.end(), holds_focus);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t from = here == stops.end() ? (next ? count - 1 : 0) : here - stops.begin();
    const main_form::TabStop& to =
        stops[static_cast<std::size_t>((from + (next ? 1 : count - 1)) % count)];
    QWidget* target = nullptr;
    if (const auto* cell = std::get_if<main_form::CellRun>(&to)) {
        target = cell_box(cell->column, cell->first_row);
    } else if (const auto* input = std::get_if<Input>(&to)) {
        target = input_box(*input);
    } else {
        target = button(std::get<Button>(to));
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainWindow::print_window()
{
    if (print_ == nullptr) {
        auto loaded = load_print_service(
            print_module_, *this,
            {.failed = [this](const QString& reason) { report_print_failure(reason); },
             .busy = [this](bool busy) { print_command_->setEnabled(!busy); }});
        if (auto* failure = std::get_if<QString>(&loaded)) {
            report_print_failure(*failure);
            return;
        }
        print_ = std::move(std::get<std::unique_ptr<printing::PrintService>>(loaded));
    }
    print_->print();
}

void MainWindow::report_print_failure(const QString& reason)
{
    if (print_failure_ == nullptr) {
        print_failure_ = new QMessageBox(this);
        print_failure_->setObjectName(QStringLiteral("print failure"));
        print_failure_->setAttribute(Qt::WA_DeleteOnClose);
        print_failure_->setIcon(QMessageBox::Warning);
        print_failure_->setWindowTitle(qstring(main_form::title));
        print_failure_->setStandardButtons(QMessageBox::Ok);
    }
    print_failure_->setText(QStringLiteral("The sheet was not printed: %1").arg(reason));
    // Also where a program started from a terminal, or its support, can read it later.
    std::fprintf(stderr, "korvane: %s\n", qPrintable(print_failure_->text()));
    // Window-modal and not waited for: the message stays until it is read, and the
    // event loop goes on.
    print_failure_->open();
    print_failure_->raise();
}

void MainWindow::show_about()
{
    if (about_ == nullptr) {
        about_ = new AboutWindow();
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
    about_->write_credits();
}

SheetBox* MainWindow::cell_box(Column column, int row) const
{
    return surface_->box(column, row);
}

SheetBox* MainWindow::input_box(Input input) const
{
    return inputs_[sheet::index(input)];
}

QPushButton* MainWindow::button(Button button) const
{
    return buttons_[sheet::index(button)];
}

void MainWindow::cell_changed(Column column, int row, std::string_view text)
{
    surface_->show_text(column, row, qstring(text));
}

void MainWindow::input_changed(Input input, std::string_view text)
{
    inputs_[sheet::index(input)]->show_text(qstring(text));
}

void MainWindow::caption_changed(Button button, std::string_view caption)
{
    buttons_[sheet::index(button)]->setText(qstring(caption));
}

}  // namespace gui
