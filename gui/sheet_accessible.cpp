// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet_accessible.h"

#include "sheet_box.h"
#include "sheet_surface.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

namespace gui {

namespace {

using sheet::Column;

// One caption of the sheet, read as a label of plain text is read.
class CaptionAccessible : public QAccessibleInterface, public QAccessibleImageInterface {
public:
    CaptionAccessible(SheetSurface* surface, int caption) : surface_(surface), caption_(caption) {}

    // The guarded pointer turns null when the surface is destroyed, so a caption that a screen
    // reader still holds reports itself invalid instead of reaching a dead widget.
    [[nodiscard]] bool isValid() const override { return surface_ != nullptr; }
    // A caption is drawn, not a widget, so there is no object to give.
    // SurfaceAccessible::indexOfChild therefore has to recognise captions by their registered id.
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override
    {
        return surface_ != nullptr ? surface_->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override
    {
        return nullptr;
    }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(surface_.data());
    }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override
    {
        return -1;
    }
    // Only the name carries text; a request for any other kind, such as a description or a value,
    // gets an empty string.
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && surface_ != nullptr ? surface_->caption(caption_)
                                                                : QString();
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    [[nodiscard]] QRect rect() const override
    {
        if (surface_ == nullptr) {
            return {};
        }
        // The place is in the surface's own coordinates, while a screen reader expects screen
        // coordinates: the corner is mapped and the size kept.
        const QRect place = surface_->caption_place(caption_);
        return {surface_->mapToGlobal(place.topLeft()), place.size()};
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::StaticText; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        if (surface_ == nullptr || !surface_->isVisible()) {
            state.invisible = true;
        }
        if (surface_ != nullptr && !surface_->isEnabled()) {
            state.disabled = true;
        }
        return state;
    }
    // The cast to the image base must come before the conversion to void*: with two base classes
    // that part lies at another address than the object's start, and the caller casts the void*
    // straight back to the image interface.
    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        return kind == QAccessible::ImageInterface ? static_cast<QAccessibleImageInterface*>(this)
                                                   : nullptr;
    }
    [[nodiscard]] QString imageDescription() const override { return {}; }
    [[nodiscard]] QSize imageSize() const override { return {}; }
    [[nodiscard]] QPoint imagePosition() const override { return rect().topLeft(); }

private:
    QPointer<SheetSurface> surface_;
    int caption_;
};

// Where a child of the sheet's part stands among the surface's children: the club
// names first, then each column's caption followed by its cells.
constexpr int clubs = sheet::row_count;
// With 10 rows, say, a column takes 11 places. Row 2 of column 1 then stands at 10 + 1 * 11 + 1 +
// 2 = 24, and child(24) finds it again: 14 / 11 is column 1, 14 % 11 is place 3, and place 3 is
// row 2.
constexpr int per_column = 1 + sheet::row_count;
constexpr int sheet_children = clubs + sheet::column_count * per_column;

// Presents the captions, the cells and the surface's other widgets as one numbered list of
// children. child() and indexOfChild() must stay inverse to each other, so a change to the order
// has to be made in both and in cell_index().
class SurfaceAccessible : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(SheetSurface* surface) : QAccessibleWidget(surface)
    {
        for (int caption = 0; caption < SheetSurface::caption_count; ++caption) {
            // Registering hands the interface to the toolkit's cache, which owns it from then on
            // and is asked for it by id.
            auto* face = new CaptionAccessible(surface, caption);
            caption_ids_[static_cast<std::size_t>(caption)] =
                QAccessible::registerAccessibleInterface(face);
        }
    }

    ~SurfaceAccessible() override
    {
        // With no object behind them, the captions would not leave the cache by themselves when
        // the surface goes.
        for (const QAccessible::Id id : caption_ids_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    SurfaceAccessible(const SurfaceAccessible&) = delete;
    SurfaceAccessible& operator=(const SurfaceAccessible&) = delete;

    // Counts every cell whether or not its box exists, so that counting makes no boxes and the
    // number does not change as boxes are made.
    [[nodiscard]] int childCount() const override
    {
        return sheet_children + static_cast<int>(own_widgets().size());
    }

    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        if (index < 0) {
            return nullptr;
        }
        if (index < clubs) {
            return caption(index);
        }
        if (index < sheet_children) {
            const int column = (index - clubs) / per_column;
            const int place = (index - clubs) % per_column;
            if (place == 0) {
                return caption(clubs + column);
            }
            // Asking for a cell makes its box if there is none yet. Place 0 was the column's
            // caption, hence the row is one less.
            return QAccessible::queryAccessibleInterface(
                surface()->box(sheet::all_columns[static_cast<std::size_t>(column)], place - 1));
        }
        const QList<QWidget*> own = own_widgets();
        const auto at = static_cast<qsizetype>(index - sheet_children);
        return at < own.size() ? QAccessible::queryAccessibleInterface(own[at]) : nullptr;
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr) {
            return -1;
        }
        // The captions come first, because they have no object for the widget search below to go
        // by.
        for (int caption = 0; caption < SheetSurface::caption_count; ++caption) {
            if (QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) ==
                caption_ids_[static_cast<std::size_t>(caption)]) {
                // With 10 rows, caption 12 is that of column 2 and stands at 10 + 2 * 11 = 32.
                return caption < clubs ? caption : clubs + (caption - clubs) * per_column;
            }
        }
        auto* widget = qobject_cast<QWidget*>(child->object());
        if (widget == nullptr || widget->parentWidget() != surface()) {
            return -1;
        }
        // Cells are looked up before the other widgets, as own_widgets() leaves their boxes out.
        if (const std::optional<int> cell = cell_index(widget)) {
            return *cell;
        }
        const qsizetype at = own_widgets().indexOf(widget);
        return at < 0 ? -1 : sheet_children + static_cast<int>(at);
    }

private:
    [[nodiscard]] SheetSurface* surface() const { return static_cast<SheetSurface*>(widget()); }

    [[nodiscard]] QAccessibleInterface* caption(int caption) const
    {
        return QAccessible::accessibleInterface(caption_ids_[static_cast<std::size_t>(caption)]);
    }

    // The surface's widgets other than the cells' boxes, as the toolkit lists a widget's
    // children for a screen reader.
    [[nodiscard]] QList<QWidget*> own_widgets() const
    {
        QList<QWidget*> own;
        for (QObject* child : surface()->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Cell boxes already have their places in the grid and would be listed twice. Leaving
            // them out also keeps the other widgets' indexes steady while boxes are being made.
            if (widget == nullptr || widget->isWindow() || cell_index(widget).has_value()) {
                continue;
            }
            own.append(widget);
        }
        return own;
    }

    // Where a widget stands among the children if it is a cell's box.
    [[nodiscard]] std::optional<int> cell_index(const QWidget* widget) const
    {
        for (const Column column : sheet::all_columns) {
            for (int row = 0; row < sheet::row_count; ++row) {
                // Uses made_box(), not box(), which would make a box for every cell searched.
                if (surface()->made_box(column, row) == widget) {
                    return clubs + static_cast<int>(sheet::index(column)) * per_column + 1 + row;
                }
            }
        }
        return std::nullopt;
    }

    // Indexed by caption number: the club names by row, then the columns.
    std::array<QAccessible::Id, SheetSurface::caption_count> caption_ids_{};
};

QAccessibleInterface* sheet_interface(const QString& /*class_name*/, QObject* object)
{
    // Null for any other object lets the toolkit go on to its other factories.
    if (auto* surface = dynamic_cast<SheetSurface*>(object)) {
        return new SurfaceAccessible(surface);
    }
    return nullptr;
}

}  // namespace

void install_sheet_accessibility()
{
    // The static's initialiser runs once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(sheet_interface);
        return true;
    }();
    (void)installed;
}

}  // namespace gui
