// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "form_layout.h"

#include <QLineEdit>

#include <functional>

namespace gui {

// A text box of the sheet: one cell or one input.
//
// It shows the text the sheet holds. show_text() is how a write by an operation reaches
// it; every other change of its text is the user's, and the box hands the whole new
// text to `edited`: a keystroke, a cut, a paste, a drop, an undo, and a text a screen
// reader sets or edits through the box's accessible interface (which the toolkit writes
// as a program's setText, raising no textEdited). A box the user is not editing
// shows the beginning of its text, which is where a long number has its digits that
// matter; a box the user is typing in keeps the caret where it was.
//
// What the user types or pastes into a box is held to typed_length_limit characters: a
// paste that would go past it is cut off at the limit, as the toolkit cuts it, and the
// box hands the sheet what it kept. The toolkit lays out the whole line of a box at
// every change and keeps one undo step per character, so a megabyte pasted by mistake
// would freeze the window for seconds and hold hundreds of megabytes, twelve times over
// when the grip weight input copies it down the column. 4,096 characters are five times
// the digits that can ever decide a double, and a megabyte pasted into the grip weight
// input is on screen within 0.2 s (bench/gui.sh paste); at the toolkit's own default
// of 32,767 it took up to a second.
//
// The limit is the box's alone: the sheet takes a text of any length from its other
// callers, and when it writes one longer than the limit into a box, the box takes it
// whole (and then no more than that length) and goes back to the limit at the next
// shorter write.
class SheetBox : public QLineEdit {
public:
    static constexpr int typed_length_limit = layout::main_form::typed_length_limit;

    SheetBox(QWidget* parent, std::function<void(const QString&)> edited);

    void show_text(const QString& text);

    // A drag over the box and a drop on it that the toolkit delivered to the widget
    // beneath while the box did not exist yet (sheet_surface.h). Handed over directly:
    // the toolkit sends every move and drop of a drag to the widget that took it first.
    void take_drag_move(QDragMoveEvent* event) { dragMoveEvent(event); }
    void take_drop(QDropEvent* event) { dropEvent(event); }
    void take_drag_leave(QDragLeaveEvent* event) { dragLeaveEvent(event); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void(const QString&)> edited_;
    bool showing_sheet_text_ = false;
};

}  // namespace gui
