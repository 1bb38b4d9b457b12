// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "application_look.h"
#include "bindings.h"
#include "club_sheet.h"
#include "main_window.h"
#include "sheet_box.h"
#include "sheet_surface.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <string>

// One sheet with its defaults and the main window over it, shown and active, as the
// program starts.
struct ShownWindow {
    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet{bindings};
    gui::MainWindow window{sheet};

    ShownWindow()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    [[nodiscard]] gui::SheetBox* cell(sheet::Column column, int row) const
    {
        return window.cell_box(column, row);
    }

    [[nodiscard]] QWidget* client() const { return window.centralWidget(); }

    // What a cell shows, read without acting on it.
    [[nodiscard]] QString shown_text(sheet::Column column, int row) const
    {
        return window.surface()->shown_text(column, row);
    }

    // A box or a button by the name the layout gives it, reached through the window's
    // interface: a cell's box is made as when the user first acts on the cell.
    [[nodiscard]] QWidget* control(const QString& name) const
    {
        for (const sheet::Column column : sheet::all_columns) {
            for (int row = 0; row < sheet::row_count; ++row) {
                if (name == QString::fromStdString(sheet::cell_object_name(column, row))) {
                    return window.cell_box(column, row);
                }
            }
        }
        for (const sheet::Input input : sheet::all_inputs) {
            if (name == QString::fromStdString(std::string(sheet::control_name(input)))) {
                return window.input_box(input);
            }
        }
        for (const sheet::Button button : sheet::all_buttons) {
            if (name == QString::fromStdString(std::string(sheet::control_name(button)))) {
                return window.button(button);
            }
        }
        return nullptr;
    }

    // The accessible object of a caption of the sheet (a club's name or a column's), by
    // the name the layout gives its label, as a screen reader finds it among the client
    // area's children.
    [[nodiscard]] QAccessibleInterface* caption(const QString& name) const
    {
        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(client());
        for (int row = 0; row < sheet::row_count; ++row) {
            if (name == QString::fromStdString(sheet::row_label_object_name(row))) {
                return area->child(row);
            }
        }
        for (const sheet::Column column : sheet::all_columns) {
            if (name == QString::fromStdString(std::string(sheet::header_object_name(column)))) {
                return area->child(sheet::row_count +
                                   static_cast<int>(sheet::index(column)) * (1 + sheet::row_count));
            }
        }
        return nullptr;
    }
};

// The engine's lists of every column, input and button, which these tests walk.
using sheet::all_buttons;
using sheet::all_columns;
using sheet::all_inputs;

inline QString from_sheet(const std::string& text)
{
    return QString::fromStdString(text);
}

// Every box shows its cell's text and every button its caption: the window keeps no
// state the sheet does not hold.
inline void expect_window_shows_sheet(const ShownWindow& shown)
{
    for (const sheet::Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            QCOMPARE(shown.shown_text(column, row), from_sheet(shown.sheet.text(column, row)));
        }
    }
    for (const sheet::Input input : all_inputs) {
        QCOMPARE(shown.window.input_box(input)->text(), from_sheet(shown.sheet.text(input)));
    }
    for (const sheet::Button button : all_buttons) {
        QCOMPARE(shown.window.button(button)->text(), from_sheet(shown.sheet.caption(button)));
    }
}

// The texts of every cell and input, to compare before and after a click.
inline QStringList all_texts(const ShownWindow& shown)
{
    QStringList texts;
    for (const sheet::Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            texts << from_sheet(shown.sheet.text(column, row));
        }
    }
    for (const sheet::Input input : all_inputs) {
        texts << from_sheet(shown.sheet.text(input));
    }
    return texts;
}
