// SPDX-License-Identifier: GPL-3.0-or-later
// A monkey at the keyboard and the mouse: a long random stream of user events into the
// real main window, the about window and the message box that PRINT shows when printing
// fails. PRINT without a printer opens the print dialog, which the monkey cancels at
// once: it never prints to a file, and the dialog is the toolkit's. After every event the program
// still runs and every box and button shows exactly what its cell or button holds in the sheet.
//
// The stream is seeded. The seed is fixed, so that the tests give the same result on
// every run; KORVANE_MONKEY_SEED=random runs a fresh one, and KORVANE_MONKEY_SEED=N
// repeats the run of seed N. The seed is printed at the start and with every failure,
// also when the program crashes.

#include "allocator/allocator.h"
#include "monkey.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace {

constexpr std::uint64_t fixed_seed = 20261213;
constexpr int event_count = 20'000;

// What the clipboard holds for a paste: the texts a user might bring from elsewhere.
struct Clipping {
    const char* name;
    QString text;
};

QString long_number()
{
    // 100,000 characters: a number whose digits go on far beyond the precision that
    // decides a double.
    QString digits = QStringLiteral("4.");
    while (digits.size() < 100'000) {
        digits += QStringLiteral("0123456789");
    }
    digits.truncate(100'000);
    return digits;
}

const std::array<Clipping, 12> clippings = {{
    {"nothing", QString()},
    {"blanks only", QStringLiteral("    ")},
    {"the largest power of ten", QStringLiteral("1e308")},
    {"past the largest double", QStringLiteral("1e309")},
    {"below the smallest double", QStringLiteral("-2e-400")},
    {"sign and point", QStringLiteral("-.")},
    {"inf", QStringLiteral("inf")},
    {"nan", QStringLiteral("nan")},
    {"tab and line feed", QStringLiteral("\t3\n7")},
    {"a number with its unit", QStringLiteral("41.5 in")},
    {"multi-byte text", QStringLiteral("Ø 12½° 長さ 🏌⛳")},
    {"100,000 characters", long_number()},
}};
// Pasted rarely, so that the stream stays quick: every box it lands in handles its
// whole text at each keystroke.
constexpr std::size_t long_clipping = clippings.size() - 1;

// The offscreen platform says so at every raise() and every window it shows: thousands
// of lines in a run that would bury whatever else the toolkit says. Everything else
// goes on to QtTest's own handler.
QtMessageHandler qtest_message_handler = nullptr;

void drop_offscreen_notices(QtMsgType type, const QMessageLogContext& context,
                            const QString& message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QStringLiteral("This plugin does not support"))) {
        return;
    }
    qtest_message_handler(type, context, message);
}

// The first widget that no longer shows what the sheet holds, for the failure report:
// the comparison itself shows the two texts but not whose they are.
QString first_parted_widget(const ShownWindow& shown)
{
    for (const sheet::Column column : all_columns) {
        for (int row = 0; row < sheet::row_count; ++row) {
            if (shown.cell(column, row)->text() != from_sheet(shown.sheet.text(column, row))) {
                return shown.cell(column, row)->objectName();
            }
        }
    }
    for (const sheet::Input input : all_inputs) {
        if (shown.window.input_box(input)->text() != from_sheet(shown.sheet.text(input))) {
            return shown.window.input_box(input)->objectName();
        }
    }
    for (const sheet::Button button : all_buttons) {
        if (shown.window.button(button)->text() != from_sheet(shown.sheet.caption(button))) {
            return shown.window.button(button)->objectName();
        }
    }
    return QStringLiteral("none");
}

bool always(const Monkey& /*monkey*/)
{
    return true;
}

bool print_failure_shown(const Monkey& monkey)
{
    return monkey.print_failure() != nullptr;
}

bool about_shown(const Monkey& monkey)
{
    return monkey.about() != nullptr;
}

constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZeEeE";

constexpr std::array<Qt::Key, 6> caret_keys = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                               Qt::Key_End,  Qt::Key_Up,    Qt::Key_Down};

const std::array event_kinds = std::to_array<EventKind>({
    {"type a digit", 24, always, [](Monkey& m) { m.type(static_cast<char>('0' + m.pick(10))); }},
    {"type a point", 5, always, [](Monkey& m) { m.type('.'); }},
    {"type a minus", 4, always, [](Monkey& m) { m.type('-'); }},
    {"type a letter", 5, always, [](Monkey& m) { m.type(letters[m.pick(letters.size())]); }},
    {"type a blank", 5, always, [](Monkey& m) { m.type(' '); }},
    {"Backspace", 8, always, [](Monkey& m) { m.key(Qt::Key_Backspace); }},
    {"Delete", 4, always, [](Monkey& m) { m.key(Qt::Key_Delete); }},
    {"move the caret", 3, always, [](Monkey& m) { m.key(caret_keys[m.pick(caret_keys.size())]); }},
    {"select with Shift and a caret key", 2, always,
     [](Monkey& m) { m.key(caret_keys[m.pick(caret_keys.size())], Qt::ShiftModifier); }},
    {"Tab", 5, always, [](Monkey& m) { m.key(Qt::Key_Tab); }},
    {"Shift+Tab", 3, always, [](Monkey& m) { m.key(Qt::Key_Backtab, Qt::ShiftModifier); }},
    {"select all (ctrl+a)", 4, always, [](Monkey& m) { m.key(Qt::Key_A, Qt::ControlModifier); }},
    {"paste (ctrl+v)", 4, always,
     [](Monkey& m) {
         // The long text one paste in fifty, a handful of times in a run.
         const std::size_t clipping =
             m.pick(50) == 0 ? long_clipping : m.pick(clippings.size() - 1);
         m.describe(QString::fromLatin1(clippings[clipping].name));
         QGuiApplication::clipboard()->setText(clippings[clipping].text);
         m.key(Qt::Key_V, Qt::ControlModifier);
     }},
    {"cut (ctrl+x)", 1, always, [](Monkey& m) { m.key(Qt::Key_X, Qt::ControlModifier); }},
    {"undo (ctrl+z)", 2, always, [](Monkey& m) { m.key(Qt::Key_Z, Qt::ControlModifier); }},
    {"redo (ctrl+shift+z)", 1, always,
     [](Monkey& m) { m.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
    {"click a box", 8, always,
     [](Monkey& m) {
         const Monkey::Aim aim = m.random_aim();
         m.click(aim.widget, aim.point);
     }},
    {"double-click a box, selecting a word", 2, always,
     [](Monkey& m) {
         const Monkey::Aim aim = m.random_aim();
         m.double_click(aim.widget, aim.point);
     }},
    {"a command of a box's context menu", 2, always,
     [](Monkey& m) {
         const Monkey::Aim aim = m.random_aim();
         m.right_click(aim.widget, aim.point);
         // One of the commands it offers is clicked, or it is left with Escape: a menu
         // left open would take the keystrokes of the events that follow.
         if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
             QList<QAction*> offered;
             for (QAction* command : menu->actions()) {
                 if (command->isEnabled() && !command->isSeparator()) {
                     offered << command;
                 }
             }
             const auto choice = static_cast<qsizetype>(m.pick(offered.size() + 1));
             if (choice == offered.size()) {
                 m.describe(QStringLiteral("Escape"));
                 QTest::keyClick(menu, Qt::Key_Escape);
             } else {
                 m.describe(offered[choice]->text());
                 const QPoint place = menu->actionGeometry(offered[choice]).center();
                 QCursor::setPos(menu->mapToGlobal(place));
                 QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place);
             }
         }
     }},
    {"click a button", 4, always,
     [](Monkey& m) { m.click(m.button(all_buttons[m.pick(all_buttons.size())])); }},
    {"PRINT", 1, always, [](Monkey& m) { m.click_menu(0); }},
    {"ABOUT", 1, always, [](Monkey& m) { m.click_menu(1); }},
    {"answer the message box", 12, print_failure_shown,
     [](Monkey& m) {
         QMessageBox* message = m.print_failure();
         switch (m.pick(4)) {
         case 0: m.click(message->button(QMessageBox::Ok)); break;
         case 1:
             m.describe(QStringLiteral("Enter"));
             QTest::keyClick(message, Qt::Key_Return);
             break;
         case 2:
             m.describe(QStringLiteral("Escape"));
             QTest::keyClick(message, Qt::Key_Escape);
             break;
         default:
             m.describe(QStringLiteral("closed by its frame"));
             message->close();
             break;
         }
     }},
    {"DONE", 2, about_shown,
     [](Monkey& m) { m.click(m.about()->findChild<QPushButton*>(QStringLiteral("Command1"))); }},
    {"close the about window by its frame", 1, about_shown, [](Monkey& m) { m.about()->close(); }},
});

const EventKind& next_kind(Monkey& monkey)
{
    int total = 0;
    for (const EventKind& kind : event_kinds) {
        total += kind.possible(monkey) ? kind.weight : 0;
    }
    auto left = static_cast<int>(monkey.pick(static_cast<std::size_t>(total)));
    for (const EventKind& kind : event_kinds) {
        if (!kind.possible(monkey)) {
            continue;
        }
        if (left < kind.weight) {
            return kind;
        }
        left -= kind.weight;
    }
    return event_kinds.front();
}

// The fixed seed, a fresh one for KORVANE_MONKEY_SEED=random, or the one it names;
// nothing when it names none.
std::optional<std::uint64_t> chosen_seed()
{
    const QByteArray asked = qgetenv("KORVANE_MONKEY_SEED");
    if (asked.isEmpty()) {
        return fixed_seed;
    }
    if (asked == "random") {
        std::random_device device;
        return (std::uint64_t{device()} << 32) | device();
    }
    bool is_number = false;
    const std::uint64_t seed = asked.toULongLong(&is_number);
    return is_number ? std::optional(seed) : std::nullopt;
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program starts, for the long pastes among the events.
        gui::hand_large_blocks_back_when_freed();
        gui::apply_application_look();
        qtest_message_handler = qInstallMessageHandler(drop_offscreen_notices);
    }
    void cleanupTestCase() { qInstallMessageHandler(qtest_message_handler); }

    void a_random_stream_of_events_never_parts_window_and_sheet();
};

void MonkeyTest::a_random_stream_of_events_never_parts_window_and_sheet()
{
    const std::optional<std::uint64_t> chosen = chosen_seed();
    QVERIFY2(chosen, "KORVANE_MONKEY_SEED is a whole number, or random for a fresh seed");
    const std::uint64_t seed = *chosen;
    qInfo().noquote()
        << QStringLiteral("monkey seed %1; repeat with KORVANE_MONKEY_SEED=%1").arg(seed);

    ShownWindow shown;
    Monkey monkey(shown, seed, event_count);
    const CrashNote crash_note;
    for (int index = 0; index < event_count; ++index) {
        const EventKind& kind = next_kind(monkey);
        monkey.begin_event(index, kind);
        kind.run(monkey);
        monkey.settle();

        QVERIFY2(shown.window.isVisible(),
                 qPrintable("the main window is gone after " + monkey.where()));
        expect_window_shows_sheet(shown);
        if (QTest::currentTestFailed()) {
            qCritical().noquote() << first_parted_widget(shown)
                                  << "no longer shows what the sheet holds after" << monkey.where();
            return;
        }
    }
}

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
