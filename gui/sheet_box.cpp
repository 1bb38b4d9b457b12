// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet_box.h"

#include <QFocusEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <limits>
#include <utility>

namespace gui {

SheetBox::SheetBox(QWidget* parent, std::function<void(const QString&)> edited)
    : QLineEdit(parent), edited_(std::move(edited))
{
    setFrame(true);
    // At a fractional or double scale the frame's thin lines leave device pixels between
    // them unpainted, where the window's teal would show through as a seam.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setDragEnabled(false);
    setMaxLength(typed_length_limit);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!showing_sheet_text_) {
            edited_(text);
        }
    });
}

void SheetBox::show_text(const QString& text)
{
    if (text == this->text()) {
        return;
    }
    const QScopedValueRollback showing(showing_sheet_text_, true);
    // An operation rewrote the box the user is typing in: the next keystroke goes where
    // the last one did, or at the end when the new text is shorter.
    const qsizetype caret = hasFocus() ? std::min<qsizetype>(cursorPosition(), text.size()) : 0;
    // The toolkit cuts a text set into a box at the box's limit: a longer text from the
    // sheet raises the limit first, so that the box shows all of it.
    const auto limit = static_cast<int>(
        std::clamp<qsizetype>(text.size(), typed_length_limit, std::numeric_limits<int>::max()));
    if (limit > maxLength()) {
        setMaxLength(limit);
    }
    setText(text);
    // Lowered only now that the text fits; the toolkit sets the text again on the way
    // and moves the caret, which is put back below.
    if (limit < maxLength()) {
        setMaxLength(limit);
    }
    setCursorPosition(static_cast<int>(caret));
}

void SheetBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or a message box taking the focus for a moment leaves the caret alone.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        setCursorPosition(0);
    }
}

}  // namespace gui
