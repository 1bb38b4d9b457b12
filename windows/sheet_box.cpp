// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet_box.h"

#include <QApplication>
#include <QFocusEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <limits>

namespace windows {

namespace {

// A paste of megabytes goes through buffers of megabytes: the clipboard's transfer, its
// text decoded, the layout of the boxes it reaches. The C library maps a block that
// large apart and unmaps it when it is freed, but only until the first such block is
// freed: from then on it raises that threshold to the block's size and keeps blocks up
// to it in the heap, where what is freed stays with the process. The window would hold
// the memory of its largest paste for good. A fixed threshold keeps every large block
// apart, so that it goes back to the system as soon as the paste is over.
void hand_large_blocks_back_when_freed()
{
#if defined(__GLIBC__)
    // The library's own starting threshold, set once for the whole process.
    [[maybe_unused]] static const int set = mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

SheetBox::SheetBox(QWidget* parent) : QLineEdit(parent)
{
    setFrame(true);
    // The sunken frame draws its inner lower edge in the window colour, which on the
    // teal window reads as a gap between the overlapping rows. A box's frame takes the
    // face colour of the buttons instead, as three-dimensional frames do.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(colours);
    // At a fractional or double scale the frame's thin lines leave device pixels between
    // them unpainted, where the window's teal would show through as a seam.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setDragEnabled(false);
    setMaxLength(typed_length_limit);
    hand_large_blocks_back_when_freed();
}

void SheetBox::show_text(const QString& text)
{
    if (text == this->text()) {
        return;
    }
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

}  // namespace windows
