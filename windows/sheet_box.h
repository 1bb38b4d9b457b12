// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace windows {

// A text box of the sheet: one cell or one input.
//
// It shows the text the sheet holds. show_text() is how a write by an operation reaches
// it; that is not a user edit, so it raises no textEdited. A box the user is not editing
// shows the beginning of its text, which is where a long number has its digits that
// matter; a box the user is typing in keeps the caret where it was.
class SheetBox : public QLineEdit {
public:
    explicit SheetBox(QWidget* parent);

    void show_text(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace windows
