// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "club_sheet.h"

#include <QAccessible>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace gui {

class SheetBox;
class TwipScale;

// The main window's client area: the sheet's 96 cells and its 20 captions (the club
// names down the side, the column captions across the top) drawn on this one widget,
// with the inputs and the buttons as widgets of their own on it.
//
// A text box costs a widget, a text layout, an undo stack and a frame to paint, and
// nearly all the cells are only ever read: made all at start, the 96 boxes were most of
// what the window took to open beyond a bare window. So a cell is drawn here as the
// style draws a box and a caption as it draws a label, the same pixels, and a cell gets
// its real box (sheet_box.h) the first time anything acts on it: a press, a drop, the
// focus arriving by Tab, a screen reader. The box stands on the cell from then on and
// is kept, so its caret, selection, undo history, clipboard and input method are a
// box's own. Until then a mouse press, a drop and a context menu are handed on to the
// box made for them as the toolkit would have delivered them to it.
//
// The surface draws the cells back to front in the order the layout was built: a row's
// cells overlap the next row's by a pixel, and a cell made later lies on top. A box
// made out of that order is cut back (setMask) where a later cell covers it, so the
// picture does not depend on which boxes exist.
//
// Every cell is a real box for a screen reader: the surface's accessible interface
// (sheet_accessible.h) makes a cell's box when it is asked for the cell, and all of
// them when the toolkit's accessibility comes on, so that the object a screen reader
// holds for a cell is the same from the first it sees of it to the end.
class SheetSurface : public QWidget, private QAccessible::ActivationObserver {
public:
    static constexpr int cell_count = sheet::column_count * sheet::row_count;
    static constexpr int caption_count = sheet::row_count + sheet::column_count;

    // The cells show what `sheet` holds now; the surface writes each user edit of a box
    // into it.
    SheetSurface(sheet::ClubSheet& sheet, const TwipScale& scale, QWidget* parent);
    ~SheetSurface() override;

    SheetSurface(const SheetSurface&) = delete;
    SheetSurface& operator=(const SheetSurface&) = delete;

    // The cell's box, made now if the cell has none yet.
    [[nodiscard]] SheetBox* box(sheet::Column column, int row);
    // The box if it is made, or nullptr.
    [[nodiscard]] SheetBox* made_box(sheet::Column column, int row) const;
    void make_every_box();

    // The colours of a cell's box: the surface's, with the face colour of the buttons as
    // the window colour that the style draws a sunken frame's inner edge in.
    [[nodiscard]] const QPalette& cell_colours() const { return cell_colours_; }

    // What the sheet wrote into a cell.
    void show_text(sheet::Column column, int row, const QString& text);
    // What a cell shows, from its box or from the surface's own drawing of it.
    [[nodiscard]] QString shown_text(sheet::Column column, int row) const;

    // The captions, in the order the layout builds them: the twelve club names from the
    // 1 iron down, then the eight column captions from the left.
    [[nodiscard]] QString caption(int caption) const;
    [[nodiscard]] QRect caption_place(int caption) const;
    [[nodiscard]] QRect cell_place(sheet::Column column, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
#ifndef QT_NO_CONTEXTMENU
    void contextMenuEvent(QContextMenuEvent* event) override;
#endif
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Cell {
        sheet::Column column;
        int row;
    };
    // A text laid out once as a box lays out its line; cells that show the same text
    // (twelve grip weights of "50") share one.
    struct LaidOutLine {
        LaidOutLine(const QString& text, const QFont& font, const QFontMetrics& metrics);
        QTextLayout layout;
        int ascent = 0;
        int natural_width = 0;
        int text_height = 0;
    };
    // What a cell shows.
    struct CellPicture {
        QString text;
        std::shared_ptr<const LaidOutLine> line;
    };

    void accessibilityActiveChanged(bool active) override;

    [[nodiscard]] static int index(sheet::Column column, int row);
    [[nodiscard]] std::optional<Cell> cell_at(QPoint point) const;
    [[nodiscard]] SheetBox* box_at(QPoint point);
    void cut_back(sheet::Column column, int row);
    void lay_out(CellPicture& picture);
    void lay_out_caption(int caption);
    void draw_caption(QPainter& painter, const QPalette& colours, int caption);
    void draw_cell(QPainter& painter, const QPalette& colours, int cell);
    [[nodiscard]] QStyleOptionFrame panel_option(QRect place, const QPalette& colours) const;
    void draw_blank_cell(QPainter& painter, const QStyleOptionFrame& panel) const;
    [[nodiscard]] const QPixmap& blank_cell(QSize size, const QPalette& colours);
    // The box under a press, made now and given the rest of the press; nullptr, the event
    // ignored, where no cell is.
    [[nodiscard]] SheetBox* take_press(QMouseEvent* event);
    void forward_mouse(QMouseEvent* event, SheetBox* box);

    sheet::ClubSheet& sheet_;
    std::array<QRect, cell_count> cell_places_{};
    std::array<QRect, caption_count> caption_places_{};
    std::array<CellPicture, cell_count> pictures_{};
    QHash<QString, std::weak_ptr<const LaidOutLine>> laid_out_{};
    // The captions' lines, broken once: they never change.
    std::array<std::unique_ptr<QTextLayout>, caption_count> caption_lines_{};
    std::array<SheetBox*, cell_count> boxes_{};
    // A cell's background and frame as drawn once, for each size, scale and colour group
    // the surface has drawn them at.
    struct BlankCell {
        QSize size;
        qreal ratio;
        QPalette::ColorGroup group;
        QPixmap picture;
    };
    std::vector<BlankCell> blank_cells_;
    // The colours every box of a cell takes, one palette for all of them.
    QPalette cell_colours_;
    // The box a press on an unmade cell went to: the rest of the press goes there too.
    SheetBox* pressed_ = nullptr;
    // The box a drag over an unmade cell was handed to, which the drag leaves with the
    // surface.
    SheetBox* dragged_ = nullptr;
    bool over_cell_ = false;
};

}  // namespace gui
