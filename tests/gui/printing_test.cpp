// SPDX-License-Identifier: GPL-3.0-or-later
// The printed page of the main window, read back from the PDF as a viewer would, and
// PRINT without a print system: the print dialog, its Cancel and a PDF file through it;
// and how such a missing print server is named. The test list points the print system
// at a server that does not exist. PRINT loads the printing module from the build tree,
// as the program does; and without it, says so.

#include "window_fixture.h"

#include "page/window_picture.h"
#include "print_system/print_server.h"
#include "printed_page.h"
#include "twip_scale.h"

#include <QDir>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using sheet::Column;

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { gui::apply_application_look(); }

    void page_on_the_default_printers_paper_data();
    void page_on_the_default_printers_paper();
    void caret_and_focus_frame_stay_off_the_paper();
    void without_a_printer_print_opens_the_dialog_and_cancel_prints_nothing();
    void print_to_file_names_a_file_in_the_dialogs_folder_data();
    void print_to_file_names_a_file_in_the_dialogs_folder();
    void a_pdf_file_through_the_dialog();
    void a_file_that_cannot_be_written_is_reported();
    void a_missing_server_is_named_as_its_user_set_it_data();
    void a_missing_server_is_named_as_its_user_set_it();
    void without_the_printing_module_print_says_why();
    void without_any_printer_the_system_dialog_is_not_waited_for();
};

namespace {

// A value in a cell that is blank at start, typed as the user types it.
constexpr Column typed_column = Column::Text6;
constexpr int typed_row = 4;

struct Typed {
    QImage before;
    QRect cell;
};

Typed type_a_value(ShownWindow& shown)
{
    Typed typed;
    typed.before = shown.window.grab().toImage();
    gui::SheetBox* box = shown.cell(typed_column, typed_row);
    typed.cell = QRect(box->mapTo(&shown.window, QPoint(0, 0)), box->size());
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("8888"));
    return typed;
}

printed_page::Window window_for_check(ShownWindow& shown, const Typed& typed)
{
    printed_page::Window window;
    window.shown = shown.window.grab().toImage();
    window.before_typing = typed.before;
    window.typed_cell = typed.cell;
    window.menu_height = shown.client()->y();
    return window;
}

QAction* print_command(ShownWindow& shown)
{
    return shown.window.menuBar()->actions().at(0);
}

QPrintDialog* wait_for_dialog(ShownWindow& shown)
{
    QPrintDialog* dialog = nullptr;
    // The print system is asked first, off the window's thread; it answers at once.
    const bool opened = QTest::qWaitFor([&] {
        dialog = qobject_cast<QPrintDialog*>(shown.window.print_dialog());
        return dialog != nullptr && dialog->isVisible();
    });
    return opened ? dialog : nullptr;
}

// Without a print system the dialog's one printer is a PDF file; its name is typed into
// the dialog's file field, which the dialog hands to its printer when it is accepted.
void choose_pdf_file(QPrintDialog& dialog, const QString& file)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    QVERIFY(name != nullptr);
    name->setText(file);
}

}  // namespace

void PrintingTest::page_on_the_default_printers_paper_data()
{
    QTest::addColumn<QPageLayout>("page");
    QTest::addColumn<int>("resolution");
    QTest::newRow("A4 without unprintable edges at 300 dpi")
        << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(),
                       QPageLayout::Millimeter)
        << 300;
    QTest::newRow("Letter with 6 mm edges at 600 dpi")
        << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(6, 6, 6, 6),
                       QPageLayout::Millimeter)
        << 600;
}

void PrintingTest::page_on_the_default_printers_paper()
{
    if constexpr (!KORVANE_READS_PDF_BACK) {
        QSKIP("the page is read back with poppler's tools, which Windows has not; under Wine "
              "the Linux build's printed_page_check reads the Windows program's page");
    }
    QFETCH(QPageLayout, page);
    QFETCH(int, resolution);
    ShownWindow shown;
    const Typed typed = type_a_value(shown);
    const QStringList before = all_texts(shown);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    const QByteArray pdf =
        printing::window_as_pdf(printing::record_window(shown.window), page, resolution);
    QFile file(folder.filePath(QStringLiteral("sheet.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();

    const QStringList failures =
        printed_page::check(file.fileName(), window_for_check(shown, typed), folder.path());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(all_texts(shown), before);
}

void PrintingTest::caret_and_focus_frame_stay_off_the_paper()
{
    ShownWindow shown;
    const auto replayed = [&shown] {
        const printing::WindowPicture recorded = printing::record_window(shown.window);
        QImage image(recorded.size, QImage::Format_RGB32);
        QPainter painter(&image);
        printing::draw_window(painter, recorded, QRectF(QPointF(0, 0), QSizeF(recorded.size)));
        return image;
    };
    // The caret in a box at the start of a selection made backwards.
    gui::SheetBox* box = shown.cell(Column::Text1, 0);
    box->setSelection(1, -1);
    const QImage with_caret = replayed();
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), QStringLiteral("4"));
    QCOMPARE(box->cursorPosition(), 0);

    QPushButton* button = shown.window.button(sheet::Button::Command2);
    button->setFocus(Qt::TabFocusReason);
    const QImage with_focus_frame = replayed();
    QCOMPARE(QApplication::focusWidget(), button);

    // The reference: no focus anywhere, no selection.
    shown.window.setFocus(Qt::ActiveWindowFocusReason);
    const QImage unfocused = replayed();
    QCOMPARE(with_caret, unfocused);
    QCOMPARE(with_focus_frame, unfocused);
}

void PrintingTest::without_a_printer_print_opens_the_dialog_and_cancel_prints_nothing()
{
    if constexpr (KORVANE_SYSTEM_PRINT_DIALOG) {
        QSKIP("the system's print dialog on Windows is modal by itself and cannot be driven "
              "from here");
    }
    ShownWindow shown;
    const QStringList before = all_texts(shown);
    print_command(shown)->trigger();
    QPrintDialog* dialog = wait_for_dialog(shown);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    // While it is open a second PRINT does nothing.
    QVERIFY(!print_command(shown)->isEnabled());
    print_command(shown)->trigger();
    QCOMPARE(shown.window.findChildren<QPrintDialog*>().size(), 1);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    choose_pdf_file(*dialog, folder.filePath(QStringLiteral("cancelled.pdf")));
    dialog->reject();
    QTRY_VERIFY(print_command(shown)->isEnabled());
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(shown.window.findChild<QMessageBox*>() == nullptr);
    QCOMPARE(all_texts(shown), before);
    expect_window_shows_sheet(shown);
}

void PrintingTest::print_to_file_names_a_file_in_the_dialogs_folder_data()
{
    // Folders inside a temporary one; an empty home means no HOME at all.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("working_directory");
    QTest::addColumn<QString>("folder");
    QTest::newRow("the home directory") << "home"
                                        << "work"
                                        << "home";
    QTest::newRow("the working directory inside home") << "home"
                                                       << "home/sheets"
                                                       << "home/sheets";
    QTest::newRow("a home directory that does not exist") << "missing"
                                                          << "work"
                                                          << "missing";
    QTest::newRow("no home directory: the working directory") << ""
                                                              << "work"
                                                              << "work";
}

// Printed to a file, the sheet goes to KORVANE.pdf in the folder the dialog proposes, on
// X11 and elsewhere alike; never to the folder itself, also where there is no home
// directory to print into, as in a package build.
void PrintingTest::print_to_file_names_a_file_in_the_dialogs_folder()
{
    if constexpr (KORVANE_SYSTEM_PRINT_DIALOG) {
        QSKIP("the system's print dialog on Windows is modal by itself and cannot be driven "
              "from here");
    }
    QFETCH(QString, home);
    QFETCH(QString, working_directory);
    QFETCH(QString, folder);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QDir top_dir(QDir(top.path()).canonicalPath());
    QVERIFY(top_dir.mkpath(QStringLiteral("home/sheets")) &&
            top_dir.mkpath(QStringLiteral("work")));

    // The process's home and working directory, as they were, back on every way out.
    struct Restore {
        QByteArray home = qgetenv("HOME");
        bool had_home = qEnvironmentVariableIsSet("HOME");
        QString working_directory = QDir::currentPath();
        ~Restore()
        {
            if (had_home) {
                qputenv("HOME", home);
            } else {
                qunsetenv("HOME");
            }
            QDir::setCurrent(working_directory);
        }
    } restore;
    if (home.isEmpty()) {
        qunsetenv("HOME");
    } else {
        qputenv("HOME", QFile::encodeName(top_dir.filePath(home)));
    }
    QVERIFY(QDir::setCurrent(top_dir.filePath(working_directory)));

    ShownWindow shown;
    print_command(shown)->trigger();
    QPrintDialog* dialog = wait_for_dialog(shown);
    QVERIFY(dialog != nullptr);
    auto* file_name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    QVERIFY(file_name != nullptr);
    QCOMPARE(file_name->text(),
             QDir(top_dir.filePath(folder)).filePath(QStringLiteral("KORVANE.pdf")));
    dialog->reject();
    QTRY_VERIFY(print_command(shown)->isEnabled());
}

void PrintingTest::a_pdf_file_through_the_dialog()
{
    if constexpr (KORVANE_SYSTEM_PRINT_DIALOG) {
        QSKIP("the system's print dialog on Windows is modal by itself and cannot be driven "
              "from here");
    }
    ShownWindow shown;
    const Typed typed = type_a_value(shown);
    const printed_page::Window window = window_for_check(shown, typed);
    print_command(shown)->trigger();
    // Typed after the click: the page shows the window as it was at the click.
    QTest::keyClicks(shown.cell(typed_column, typed_row), QStringLiteral("1"));
    QPrintDialog* dialog = wait_for_dialog(shown);
    QVERIFY(dialog != nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("sheet.pdf"));
    choose_pdf_file(*dialog, pdf);
    dialog->accept();
    QTRY_VERIFY(print_command(shown)->isEnabled());
    QVERIFY(shown.window.findChild<QMessageBox*>() == nullptr);

    const QStringList failures = printed_page::check(pdf, window, folder.path());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void PrintingTest::a_file_that_cannot_be_written_is_reported()
{
    if constexpr (KORVANE_SYSTEM_PRINT_DIALOG) {
        QSKIP("the system's print dialog on Windows is modal by itself and cannot be driven "
              "from here");
    }
    ShownWindow shown;
    print_command(shown)->trigger();
    QPrintDialog* dialog = wait_for_dialog(shown);
    QVERIFY(dialog != nullptr);
    choose_pdf_file(*dialog, QStringLiteral("/nonexistent-folder/sheet.pdf"));
    dialog->accept();
    QMessageBox* message = nullptr;
    QTRY_VERIFY((message = shown.window.findChild<QMessageBox*>()) != nullptr);
    QVERIFY(message->isVisible());
    QVERIFY2(message->text().contains(QStringLiteral("/nonexistent-folder/sheet.pdf")),
             qPrintable(message->text()));
    QVERIFY(print_command(shown)->isEnabled());
    message->accept();
}

void PrintingTest::a_missing_server_is_named_as_its_user_set_it_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QString>("named");
    // Port 1 on the loopback: nothing listens there, and the refusal comes at once.
    QTest::newRow("socket path") << QByteArray("/nonexistent/korvane-test/cups.sock")
                                 << QStringLiteral("/nonexistent/korvane-test/cups.sock");
    QTest::newRow("host with its port")
        << QByteArray("127.0.0.1:1") << QStringLiteral("127.0.0.1:1");
    QTest::newRow("IPv6 address in brackets with its port")
        << QByteArray("[::1]:1") << QStringLiteral("[::1]:1");
}

void PrintingTest::a_missing_server_is_named_as_its_user_set_it()
{
    if constexpr (!KORVANE_PRINTS_THROUGH_CUPS) {
        QSKIP("a print server named by CUPS_SERVER is the CUPS print system's; Windows prints "
              "through its spooler");
    }
    QFETCH(QByteArray, server);
    QFETCH(QString, named);
    const QByteArray test_list_server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", server);
    // libcups reads the setting once per thread: a thread of its own reads this row's.
    printing::SendOutcome outcome;
    std::thread([&outcome] {
        printing::SendRequest request;
        request.started = std::chrono::steady_clock::now();
        const printing::GiveUp give_up{false};
        outcome = printing::send_to_print_server(request, give_up);
    }).join();
    qputenv("CUPS_SERVER", test_list_server);

    QCOMPARE(outcome.kind, printing::SendOutcome::Kind::no_print_server);
    QVERIFY2(
        outcome.reason.startsWith(QStringLiteral("no print server answers at %1 (").arg(named)),
        qPrintable(outcome.reason));
}

void PrintingTest::without_the_printing_module_print_says_why()
{
    sheet::ProgramBindings bindings;
    sheet::ClubSheet sheet{bindings};
    const QString missing = QStringLiteral("/nonexistent-folder/printing.so");
    gui::MainWindow window(sheet, missing);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAction* print = window.menuBar()->actions().at(0);

    print->trigger();
    auto* message = window.findChild<QMessageBox*>();
    QVERIFY(message != nullptr);
    QVERIFY(message->isVisible());
    QVERIFY2(message->text().startsWith(QStringLiteral(
                 "The sheet was not printed: the printing module could not be loaded: ")),
             qPrintable(message->text()));
    // The loader names the file as the system writes paths.
    QVERIFY2(message->text().contains(QDir::toNativeSeparators(missing)),
             qPrintable(message->text()));
    QVERIFY(print->isEnabled());
    QVERIFY(!window.print_busy());
    message->accept();

    // The window goes on, and a second PRINT says so again.
    gui::SheetBox* box = window.cell_box(typed_column, typed_row);
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(box, QStringLiteral("7"));
    QVERIFY(sheet.text(typed_column, typed_row).starts_with('7'));
    print->trigger();
    QTRY_VERIFY((message = window.findChild<QMessageBox*>()) != nullptr && message->isVisible());
    message->accept();
}

void PrintingTest::without_any_printer_the_system_dialog_is_not_waited_for()
{
    if constexpr (!KORVANE_SYSTEM_PRINT_DIALOG) {
        QSKIP("the toolkit's own print dialog opens without a printer (the tests above)");
    }
    // With a printer the system's dialog would open, modal, and wait for a user.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        QSKIP("this system has printers");
    }
    ShownWindow shown;
    print_command(shown)->trigger();
    QMessageBox* message = nullptr;
    QTRY_VERIFY((message = shown.window.findChild<QMessageBox*>()) != nullptr);
    QCOMPARE(message->text(), QStringLiteral("The sheet was not printed: no printer is set up."));
    QVERIFY(print_command(shown)->isEnabled());
    QVERIFY(!shown.window.print_busy());
    message->accept();
}

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
