// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet_surface.h"

#include "bindings.h"
#include "form_layout.h"
#include "sheet_accessible.h"
#include "sheet_box.h"
#include "twip_scale.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gui {

namespace {

using sheet::Column;

// The margins a box keeps between its frame and its line of text, as the toolkit's box
// keeps them (QLineEdit draws its line this far inside the frame's contents).
constexpr int line_margin_across = 2;

// The colours of a caption: its background fills its place, its text is WindowText.
QPalette caption_colours(const QPalette& surface, layout::Colour background, layout::Colour text)
{
    QPalette colours = surface;
    colours.setColor(QPalette::Window, qcolor(background));
    colours.setColor(QPalette::WindowText, qcolor(text));
    return colours;
}

// What a box shows of a text: the control characters it would draw as boxes become
// spaces, as the toolkit's box does before it lays the text out.
QString displayed(QString text)
{
    for (QChar& character : text) {
        if ((character.unicode() < 0x20 && character.unicode() != 0x09) ||
            character == QChar::LineSeparator || character == QChar::ParagraphSeparator ||
            character == QChar::ObjectReplacementCharacter) {
            character = QChar(0x20);
        }
    }
    return text;
}

}  // namespace

SheetSurface::SheetSurface(sheet::ClubSheet& sheet, const TwipScale& scale, QWidget* parent)
    : QWidget(parent), sheet_(sheet)
{
    install_sheet_accessibility();
    for (int row = 0; row < sheet::row_count; ++row) {
        caption_places_[static_cast<std::size_t>(row)] = scale.rect(main_form::row_label(row));
    }
    for (const Column column : sheet::all_columns) {
        caption_places_[static_cast<std::size_t>(sheet::row_count) + sheet::index(column)] =
            scale.rect(main_form::column_header(column));
        for (int row = 0; row < sheet::row_count; ++row) {
            const auto cell = static_cast<std::size_t>(index(column, row));
            cell_places_[cell] = scale.rect(main_form::cell(column, row));
            pictures_[cell].text = qstring(sheet_.text(column, row));
        }
    }
    // The cells take their grey and every box its text from here rather than each from a
    // palette of its own; the inputs set their own background.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, qcolor(main_form::cell_background));
    colours.setColor(QPalette::Text, qcolor(main_form::text_colour));
    setPalette(colours);
    // The sunken frame draws its inner lower edge in the window colour, which on the teal
    // window reads as a gap between the overlapping rows. A cell's frame takes the face
    // colour of the buttons instead, as three-dimensional frames do.
    cell_colours_ = colours;
    cell_colours_.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    // A cell takes the pointer's text cursor; the surface follows the pointer to set it.
    setMouseTracking(true);
    setAcceptDrops(true);
    if (QAccessible::isActive()) {
        make_every_box();
    }
    QAccessible::installActivationObserver(this);
}

SheetSurface::~SheetSurface()
{
    QAccessible::removeActivationObserver(this);
}

int SheetSurface::index(Column column, int row)
{
    return static_cast<int>(sheet::index(column)) * sheet::row_count + row;
}

QString SheetSurface::caption(int caption) const
{
    if (caption < sheet::row_count) {
        return qstring(sheet::ClubSheet::row_label(caption));
    }
    return qstring(sheet::ClubSheet::column_header(
        sheet::all_columns[static_cast<std::size_t>(caption - sheet::row_count)]));
}

QRect SheetSurface::caption_place(int caption) const
{
    return caption_places_[static_cast<std::size_t>(caption)];
}

QRect SheetSurface::cell_place(Column column, int row) const
{
    return cell_places_[static_cast<std::size_t>(index(column, row))];
}

SheetBox* SheetSurface::made_box(Column column, int row) const
{
    return boxes_[static_cast<std::size_t>(index(column, row))];
}

SheetBox* SheetSurface::box(Column column, int row)
{
    SheetBox*& box = boxes_[static_cast<std::size_t>(index(column, row))];
    if (box != nullptr) {
        return box;
    }
    box = new SheetBox(this, [this, column, row](const QString& text) {
        sheet_.set_text(column, row, text.toStdString());
    });
    box->setObjectName(qstring(sheet::cell_object_name(column, row)));
    box->setPalette(cell_colours_);
    box->setGeometry(cell_place(column, row));
    // What a sighted user reads off the row's label and the column's header.
    box->setAccessibleName(
        QStringLiteral("%1 %2").arg(qstring(sheet::ClubSheet::row_label(row)),
                                    qstring(sheet::ClubSheet::column_header(column))));
    box->show_text(pictures_[static_cast<std::size_t>(index(column, row))].text);
    cut_back(column, row);
    // The picture is the box's now; the surface's copy goes.
    pictures_[static_cast<std::size_t>(index(column, row))] = CellPicture{};
    box->show();
    return box;
}

void SheetSurface::make_every_box()
{
    for (const Column column : sheet::all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            (void)box(column, row);
        }
    }
}

void SheetSurface::cut_back(Column column, int row)
{
    // The next row's cell, made after this one in the layout, lies over its bottom edge.
    if (row + 1 >= sheet::row_count) {
        return;
    }
    const QRect place = cell_place(column, row);
    const QRect covered = cell_place(column, row + 1).intersected(place);
    if (covered.isEmpty()) {
        return;
    }
    made_box(column, row)
        ->setMask(QRegion(QRect(QPoint(0, 0), place.size())) -
                  QRegion(covered.translated(-place.topLeft())));
}

void SheetSurface::show_text(Column column, int row, const QString& text)
{
    if (SheetBox* made = made_box(column, row)) {
        made->show_text(text);
        return;
    }
    CellPicture& picture = pictures_[static_cast<std::size_t>(index(column, row))];
    if (picture.text == text) {
        return;
    }
    picture.text = text;
    picture.line.reset();
    update(cell_place(column, row));
}

QString SheetSurface::shown_text(Column column, int row) const
{
    if (const SheetBox* made = made_box(column, row)) {
        return made->text();
    }
    return pictures_[static_cast<std::size_t>(index(column, row))].text;
}

void SheetSurface::accessibilityActiveChanged(bool active)
{
    if (active) {
        make_every_box();
    }
}

std::optional<SheetSurface::Cell> SheetSurface::cell_at(QPoint point) const
{
    // The topmost first: the last made of the cells that hold the point.
    for (int cell = cell_count - 1; cell >= 0; --cell) {
        if (cell_places_[static_cast<std::size_t>(cell)].contains(point)) {
            return Cell{sheet::all_columns[static_cast<std::size_t>(cell / sheet::row_count)],
                        cell % sheet::row_count};
        }
    }
    return std::nullopt;
}

SheetBox* SheetSurface::box_at(QPoint point)
{
    const std::optional<Cell> cell = cell_at(point);
    return cell ? box(cell->column, cell->row) : nullptr;
}

SheetSurface::LaidOutLine::LaidOutLine(const QString& text, const QFont& font,
                                       const QFontMetrics& metrics)
    : layout(displayed(text), font)
{
    layout.setCacheEnabled(true);
    QTextOption option = layout.textOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    ascent = qRound(line.ascent());
    natural_width = qRound(line.naturalTextWidth());
    text_height = metrics.boundingRect(text).height();
}

void SheetSurface::lay_out(CellPicture& picture)
{
    std::weak_ptr<const LaidOutLine>& known = laid_out_[picture.text];
    picture.line = known.lock();
    if (picture.line != nullptr) {
        return;
    }
    auto line = std::make_shared<const LaidOutLine>(picture.text, font(), fontMetrics());
    known = line;
    picture.line = std::move(line);
    // The texts no cell shows any more go once they are many.
    if (laid_out_.size() > 4 * cell_count) {
        laid_out_.removeIf([](const auto& entry) { return entry.value().expired(); });
    }
}

void SheetSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion& damaged = event->region();
    // The colours in the group the window's state asks for, as each widget's would be.
    const QPalette::ColorGroup group = palette().currentColorGroup();
    QPalette club_colours =
        caption_colours(palette(), main_form::row_label_background, main_form::row_label_text);
    QPalette header_colours =
        caption_colours(palette(), main_form::cell_background, main_form::text_colour);
    QPalette colours = cell_colours_;
    colours.setCurrentColorGroup(group);
    for (int caption = 0; caption < sheet::row_count; ++caption) {
        if (damaged.intersects(caption_places_[static_cast<std::size_t>(caption)])) {
            draw_caption(painter, club_colours, caption);
        }
    }
    for (const Column column : sheet::all_columns) {
        const int header = sheet::row_count + static_cast<int>(sheet::index(column));
        if (damaged.intersects(caption_places_[static_cast<std::size_t>(header)])) {
            draw_caption(painter, header_colours, header);
        }
        for (int row = 0; row < sheet::row_count; ++row) {
            const int cell = index(column, row);
            if (boxes_[static_cast<std::size_t>(cell)] == nullptr &&
                damaged.intersects(cell_places_[static_cast<std::size_t>(cell)])) {
                draw_cell(painter, colours, cell);
            }
        }
    }
}

void SheetSurface::lay_out_caption(int caption)
{
    // Broken into lines as the toolkit breaks a word-wrapped label's text each time it
    // draws it (a painter's drawText into a rectangle, left and top aligned): the lines
    // as wide as the place, each starting on a whole pixel below the one before, until
    // one reaches the place's bottom.
    const QRect place = caption_places_[static_cast<std::size_t>(caption)];
    auto line_breaks = std::make_unique<QTextLayout>(this->caption(caption), font());
    line_breaks->setCacheEnabled(true);
    QTextOption option = line_breaks->textOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    line_breaks->setTextOption(option);
    const QFontMetricsF metrics(font());
    const qreal leading = metrics.leading();
    qreal height = -leading;
    line_breaks->beginLayout();
    for (QTextLine line = line_breaks->createLine(); line.isValid();
         line = line_breaks->createLine()) {
        line.setLineWidth(std::max<qreal>(0, place.width()));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        // The line's own height, not rounded up as QTextLine::height() rounds it.
        height += line.ascent() + line.descent();
        if (height >= place.height()) {
            break;
        }
    }
    line_breaks->endLayout();
    caption_lines_[static_cast<std::size_t>(caption)] = std::move(line_breaks);
}

void SheetSurface::draw_caption(QPainter& painter, const QPalette& colours, int caption)
{
    // As a word-wrapped label of plain text draws itself, on its own background.
    if (caption_lines_[static_cast<std::size_t>(caption)] == nullptr) {
        lay_out_caption(caption);
    }
    const QRect place = caption_places_[static_cast<std::size_t>(caption)];
    painter.save();
    // A club's band runs on past the surface's edge, where nothing of it shows. Clipped
    // to the surface as well: a recording of the window (printing) plays back each clip
    // in place of the page's own.
    painter.setClipRect(place.intersected(rect()));
    painter.fillRect(place.intersected(rect()), colours.window());
    painter.setPen(colours.windowText().color());
    const QTextLayout& lines = *caption_lines_[static_cast<std::size_t>(caption)];
    for (int line = 0; line < lines.lineCount(); ++line) {
        lines.lineAt(line).draw(&painter, place.topLeft());
    }
    painter.restore();
}

void SheetSurface::draw_cell(QPainter& painter, const QPalette& colours, int cell)
{
    CellPicture& picture = pictures_[static_cast<std::size_t>(cell)];
    // A blank cell (the swing weights and MOIs hold a space until CALCULATE) has nothing
    // of its line to draw.
    if (picture.line == nullptr && !picture.text.trimmed().isEmpty()) {
        lay_out(picture);
    }
    const QRect place = cell_places_[static_cast<std::size_t>(cell)];
    painter.save();
    // The last column's cells run on past the surface's edge by a pixel or two.
    painter.setClipRect(place.intersected(rect()));
    const QStyleOptionFrame panel = panel_option(place, colours);
    // Every cell's background and frame is the same picture: on the screen at a whole
    // scale it is drawn once and copied, pixel for pixel. Drawn where it stands instead:
    // at a fractional scale, where a cell starts between device pixels; a cell the
    // surface's edge cuts, whose frame lines the toolkit draws through its clipping,
    // which sets their corners otherwise; and into a recording (printing), which keeps
    // the drawing where a copy would be an image.
    const qreal ratio = devicePixelRatioF();
    if (painter.paintEngine()->type() == QPaintEngine::Raster && ratio == std::floor(ratio) &&
        rect().contains(place)) {
        painter.drawPixmap(place.topLeft(), blank_cell(place.size(), colours));
    } else {
        draw_blank_cell(painter, panel);
    }

    if (picture.line == nullptr) {
        painter.restore();
        return;
    }
    // The line of text where the box puts it: centred in the height, from the left, its
    // start showing (the caret of a box nobody edits is at the start).
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(contents, Qt::IntersectClip);
    const QFontMetrics metrics = fontMetrics();
    const int line_height = std::max(picture.line->text_height, metrics.height());
    const int line_top = contents.y() + (contents.height() - line_height + 1) / 2;
    const QRect line(contents.x() + line_margin_across, line_top,
                     contents.width() - 2 * line_margin_across, line_height);
    const bool right_to_left = picture.text.isRightToLeft();
    const int width_used = picture.line->natural_width + 1;
    int scrolled = 0;
    if (right_to_left && width_used <= line.width()) {
        scrolled = width_used - line.width() + 1;
    } else if (right_to_left) {
        // The caret at the start of a right-to-left text stands at its right end.
        const int caret = qRound(picture.line->layout.lineAt(0).cursorToX(0));
        scrolled = std::max(0, caret - line.width() + 1);
    }
    const QPoint top_left =
        line.topLeft() - QPoint(scrolled, picture.line->ascent - metrics.ascent());
    painter.setPen(colours.text().color());
    picture.line->layout.draw(&painter, top_left, {}, contents);
    painter.restore();
}

QStyleOptionFrame SheetSurface::panel_option(QRect place, const QPalette& colours) const
{
    // The style's view of a box nobody is editing, as the box describes itself.
    QStyleOptionFrame panel;
    panel.state = QStyle::State_Sunken;
    if (isEnabled()) {
        panel.state |= QStyle::State_Enabled;
    }
    if (window()->isActiveWindow()) {
        panel.state |= QStyle::State_Active;
    }
    if (window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        panel.state |= QStyle::State_KeyboardFocusChange;
    }
    panel.direction = layoutDirection();
    panel.rect = place;
    panel.palette = colours;
    panel.fontMetrics = fontMetrics();
    panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
    panel.midLineWidth = 0;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

void SheetSurface::draw_blank_cell(QPainter& painter, const QStyleOptionFrame& panel) const
{
    // The box's own background (a box fills in its base colour), then its panel and
    // frame as the style draws a box's.
    painter.fillRect(panel.rect, panel.palette.base());
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
}

const QPixmap& SheetSurface::blank_cell(QSize size, const QPalette& colours)
{
    const qreal ratio = devicePixelRatioF();
    const QPalette::ColorGroup group = colours.currentColorGroup();
    for (const BlankCell& drawn : blank_cells_) {
        if (drawn.size == size && drawn.ratio == ratio && drawn.group == group) {
            return drawn.picture;
        }
    }
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    draw_blank_cell(painter, panel_option(QRect(QPoint(0, 0), size), colours));
    painter.end();
    blank_cells_.push_back({size, ratio, group, picture});
    return blank_cells_.back().picture;
}

void SheetSurface::forward_mouse(QMouseEvent* event, SheetBox* box)
{
    QMouseEvent forwarded(event->type(), box->mapFrom(this, event->position()),
                          event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    forwarded.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(box, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

SheetBox* SheetSurface::take_press(QMouseEvent* event)
{
    SheetBox* box = box_at(event->position().toPoint());
    if (box == nullptr) {
        event->ignore();
        return nullptr;
    }
    pressed_ = box;
    return box;
}

void SheetSurface::mousePressEvent(QMouseEvent* event)
{
    if (SheetBox* box = take_press(event)) {
        // The toolkit gives a box the focus when it is pressed, before the press reaches it.
        box->setFocus(Qt::MouseFocusReason);
        forward_mouse(event, box);
    }
}

void SheetSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ != nullptr && event->buttons() != Qt::NoButton) {
        forward_mouse(event, pressed_);
        return;
    }
    const bool over_cell = cell_at(event->position().toPoint()).has_value();
    if (over_cell != over_cell_) {
        over_cell_ = over_cell;
        if (over_cell) {
            setCursor(Qt::IBeamCursor);
        } else {
            unsetCursor();
        }
    }
    event->ignore();
}

void SheetSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressed_ == nullptr) {
        event->ignore();
        return;
    }
    SheetBox* box = pressed_;
    if (event->buttons() == Qt::NoButton) {
        pressed_ = nullptr;
    }
    forward_mouse(event, box);
}

void SheetSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The box made at the first press lies over the cell now and the toolkit gives it the
    // second press and the double click; one that still reaches the surface over a cell
    // goes to the cell's box all the same.
    if (SheetBox* box = take_press(event)) {
        forward_mouse(event, box);
    }
}

#ifndef QT_NO_CONTEXTMENU
void SheetSurface::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press on an unmade cell: the toolkit chose the surface for its menu before
    // the press made the box. The box shows its own.
    SheetBox* box = box_at(event->pos());
    if (box == nullptr) {
        event->ignore();
        return;
    }
    QContextMenuEvent forwarded(event->reason(), box->mapFrom(this, event->pos()),
                                event->globalPos(), event->modifiers());
    QCoreApplication::sendEvent(box, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}
#endif

void SheetSurface::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken so that the moves over the cells arrive; a move over a cell makes its box
    // and hands the move on, and the toolkit gives the box the drag from then on.
    event->accept();
}

void SheetSurface::dragMoveEvent(QDragMoveEvent* event)
{
    SheetBox* box = box_at(event->position().toPoint());
    if (box == nullptr) {
        event->ignore();
        return;
    }
    QDragMoveEvent moved(box->mapFrom(this, event->position()).toPoint(), event->possibleActions(),
                         event->mimeData(), event->buttons(), event->modifiers());
    if (dragged_ != nullptr && dragged_ != box) {
        QDragLeaveEvent left;
        dragged_->take_drag_leave(&left);
    }
    dragged_ = box;
    box->take_drag_move(&moved);
    event->setAccepted(moved.isAccepted());
    if (moved.isAccepted()) {
        event->setDropAction(moved.dropAction());
    }
}

void SheetSurface::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (dragged_ != nullptr) {
        dragged_->take_drag_leave(event);
        dragged_ = nullptr;
    }
}

void SheetSurface::dropEvent(QDropEvent* event)
{
    dragged_ = nullptr;
    SheetBox* box = box_at(event->position().toPoint());
    if (box == nullptr) {
        event->ignore();
        return;
    }
    QDropEvent dropped(box->mapFrom(this, event->position()), event->possibleActions(),
                       event->mimeData(), event->buttons(), event->modifiers());
    box->take_drop(&dropped);
    event->setAccepted(dropped.isAccepted());
    if (dropped.isAccepted()) {
        event->setDropAction(dropped.dropAction());
    }
}

}  // namespace gui
