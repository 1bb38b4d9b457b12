// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "application_look.h"
#include "bindings.h"
#include "club_sheet.h"
#include "main_window.h"
#include "sheet_box.h"

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTest>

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
            QCOMPARE(shown.cell(column, row)->text(), from_sheet(shown.sheet.text(column, row)));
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
