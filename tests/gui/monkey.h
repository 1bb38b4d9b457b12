// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The monkey of monkey_test.cpp: the user events it can make on the shown windows, the
// seeded stream it draws them from, and the note of the event under way that a crash
// leaves on the standard error.

#include "crash_note.h"
#include "window_fixture.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

inline QString name_of(const QObject* object)
{
    if (object == nullptr) {
        return QStringLiteral("nothing");
    }
    const QWidget* widget = qobject_cast<const QWidget*>(object);
    const QWidget* window = widget != nullptr ? widget->window() : nullptr;
    if (window != nullptr && window != widget) {
        return QStringLiteral("%1 in %2").arg(object->objectName(), window->objectName());
    }
    return object->objectName();
}

class Monkey;

// One kind of event in the stream: how often it comes, relative to the others, and
// whether it can happen at all as things stand (DONE needs the about window open).
struct EventKind {
    const char* name;
    int weight;
    bool (*possible)(const Monkey&);
    void (*run)(Monkey&);
};

class Monkey {
public:
    Monkey(ShownWindow& shown, std::uint64_t seed, int event_count)
        : shown_(shown), seed_(seed), event_count_(event_count), random_(seed)
    {
        for (const sheet::Column column : all_columns) {
            for (int row = 0; row < sheet::row_count; ++row) {
                boxes_.push_back(BoxPlace{column, row, nullptr});
            }
        }
        for (const sheet::Input input : all_inputs) {
            boxes_.push_back(BoxPlace{{}, 0, shown.window.input_box(input)});
        }
    }

    // A whole number from 0 to count - 1. Drawn directly from the engine, whose output
    // the standard fixes, so a seed gives the same stream with every standard library.
    std::size_t pick(std::size_t count) { return static_cast<std::size_t>(random_() % count); }

    void begin_event(int index, const EventKind& kind)
    {
        index_ = index;
        description_ = QString::fromLatin1(kind.name);
        write_crash_note();
    }

    // Adds what the event was aimed at, or what it carried, to its description.
    void describe(const QString& detail)
    {
        description_ += QStringLiteral(": ") + detail;
        write_crash_note();
    }

    [[nodiscard]] QString where() const
    {
        return QStringLiteral("event %1 of %2 (%3) of seed %4; repeat with KORVANE_MONKEY_SEED=%4")
            .arg(index_)
            .arg(event_count_)
            .arg(description_)
            .arg(seed_);
    }

    [[nodiscard]] QMessageBox* print_failure() const
    {
        auto* message = shown_.window.findChild<QMessageBox*>();
        return message != nullptr && message->isVisible() ? message : nullptr;
    }

    [[nodiscard]] gui::AboutWindow* about() const
    {
        gui::AboutWindow* about = shown_.window.about_window();
        return about != nullptr && about->isVisible() ? about : nullptr;
    }

    // Where a keystroke goes: to an open context menu, which holds the keyboard while it
    // is open; otherwise to the widget with the keyboard focus, in whichever window is
    // active; now and then straight to a box, focused or not, unless the message box
    // blocks the main window.
    QWidget* key_target()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            return popup;
        }
        if (print_failure() == nullptr && pick(10) == 0) {
            return random_box();
        }
        if (QWidget* focus = QApplication::focusWidget()) {
            return focus;
        }
        return shown_.window.focusWidget() != nullptr ? shown_.window.focusWidget()
                                                      : &shown_.window;
    }

    // A box to hand a key to; a cell gets its box as if the user had acted on it.
    QWidget* random_box()
    {
        const BoxPlace& place = boxes_[pick(boxes_.size())];
        return place.input != nullptr ? place.input : shown_.cell(place.column, place.row);
    }

    // Where a pointer event at a box goes and where in it: a cell the window still draws
    // itself takes the event on the client area, at the cell's place, as the toolkit
    // delivers it there.
    struct Aim {
        QWidget* widget;
        QPoint point;
    };
    Aim random_aim()
    {
        const BoxPlace& place = boxes_[pick(boxes_.size())];
        QWidget* box = place.input;
        if (box == nullptr) {
            box = shown_.window.surface()->made_box(place.column, place.row);
        }
        if (box != nullptr) {
            return {box, random_point(box)};
        }
        const QRect cell = shown_.window.surface()->cell_place(place.column, place.row);
        return {shown_.client(),
                cell.topLeft() +
                    QPoint(static_cast<int>(pick(static_cast<std::size_t>(cell.width()))),
                           static_cast<int>(pick(static_cast<std::size_t>(cell.height()))))};
    }

    [[nodiscard]] QPushButton* button(sheet::Button button) const
    {
        return shown_.window.button(button);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = key_target();
        describe(name_of(target));
        QTest::keyClick(target, key, modifiers);
    }

    void type(char character)
    {
        QWidget* target = key_target();
        describe(QStringLiteral("'%1' into %2").arg(QLatin1Char(character)).arg(name_of(target)));
        QTest::keyClick(target, character);
    }

    // A click as the user makes it (reach()); the toolkit keeps a click on a window the
    // message box blocks from reaching it.
    void click(QWidget* widget, QPoint position)
    {
        describe(
            QStringLiteral("%1 at %2,%3").arg(name_of(widget)).arg(position.x()).arg(position.y()));
        reach(widget, position);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, position);
    }

    void click(QWidget* widget) { click(widget, widget->rect().center()); }

    void double_click(QWidget* widget, QPoint position)
    {
        describe(
            QStringLiteral("%1 at %2,%3").arg(name_of(widget)).arg(position.x()).arg(position.y()));
        reach(widget, position);
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, position);
    }

    // The right button opens the context menu at its press, as on X11. The toolkit's
    // test events make no context menu event of it, so it is sent as the platform sends
    // it, unless the message box blocks the window.
    void right_click(QWidget* widget, QPoint position)
    {
        describe(
            QStringLiteral("%1 at %2,%3").arg(name_of(widget)).arg(position.x()).arg(position.y()));
        reach(widget, position);
        QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, position);
        if (print_failure() == nullptr) {
            QContextMenuEvent opening(QContextMenuEvent::Mouse, position,
                                      widget->mapToGlobal(position));
            QApplication::sendEvent(widget, &opening);
        }
        QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, position);
    }

    QPoint random_point(const QWidget* widget)
    {
        return {static_cast<int>(pick(static_cast<std::size_t>(widget->width()))),
                static_cast<int>(pick(static_cast<std::size_t>(widget->height())))};
    }

    void click_menu(int command)
    {
        QMenuBar* bar = shown_.window.menuBar();
        click(bar, bar->actionGeometry(bar->actions().at(command)).center());
    }

    // What the event loop does between two events: paints, deletes the windows that
    // were closed; and what a window manager does when the active window goes away: it
    // gives the main window the focus again.
    void settle()
    {
        QCoreApplication::processEvents();
        // The print system is asked off the window's thread; its answer (here always
        // "no print system") opens the dialog a moment after PRINT.
        const gui::MainWindow& window = shown_.window;
        QVERIFY(QTest::qWaitFor(
            [&] { return !window.print_busy() || window.print_dialog() != nullptr; }));
        if (QDialog* dialog = window.print_dialog()) {
            dialog->reject();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QApplication::activeWindow() == nullptr) {
            shown_.window.activateWindow();
            QCoreApplication::processEvents();
        }
    }

private:
    // The mouse goes where it clicks: a context menu stays open at the release of the
    // button that opened it only if the mouse has not moved since. A window manager that
    // focuses on click activates the window, unless the message box holds it or a
    // context menu is open, which the click closes.
    void reach(QWidget* widget, QPoint position)
    {
        QCursor::setPos(widget->mapToGlobal(position));
        if (print_failure() == nullptr && QApplication::activePopupWidget() == nullptr &&
            !widget->window()->isActiveWindow()) {
            widget->window()->activateWindow();
        }
        QCoreApplication::processEvents();
    }

    void write_crash_note()
    {
        const QByteArray note =
            QStringLiteral("\nThe program crashed at %1\n").arg(where()).toUtf8();
        const std::size_t length = std::min<std::size_t>(note.size(), event_under_way.size() - 1);
        std::memcpy(event_under_way.data(), note.constData(), length);
        event_under_way[length] = '\0';
    }

    ShownWindow& shown_;
    std::uint64_t seed_;
    int event_count_;
    std::mt19937_64 random_;
    // A cell by its column and row, or an input by its box.
    struct BoxPlace {
        sheet::Column column;
        int row;
        gui::SheetBox* input;
    };
    std::vector<BoxPlace> boxes_;
    int index_ = 0;
    QString description_;
};
