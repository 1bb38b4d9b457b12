#include "sheet_box.h"

#include <QFocusEvent>

#include <algorithm>
#include <limits>

namespace windows {

SheetBox::SheetBox(QWidget* parent) : QLineEdit(parent)
{
    setFrame(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setDragEnabled(false);
    // A text box takes text of any length.
    setMaxLength(std::numeric_limits<int>::max());
}

void SheetBox::show_text(const QString& text)
{
    if (text == this->text()) {
        return;
    }
    if (hasFocus()) {
        // An operation rewrote the box the user is typing in: the next keystroke goes
        // where the last one did, or at the end when the new text is shorter.
        const qsizetype caret = cursorPosition();
        setText(text);
        setCursorPosition(static_cast<int>(std::min<qsizetype>(caret, text.size())));
    } else {
        setText(text);
        setCursorPosition(0);
    }
}

void SheetBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or a message box taking the focus for a moment leaves the caret alone.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        setCursorPosition(0);
    }
}

}  // namespace windows
