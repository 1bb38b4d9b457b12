// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon on its windows: the picture built into the program, and the one the
// desktop's icon theme holds under the program's id where the package installed it.
// Neither loads the toolkit's SVG icon engine: the built-in picture is its PNG sizes.
// (The toolkit's menu bar reads its own icons through every image plugin, the SVG one
// among them, in any program; the icon engine is what this program adds.)

#include "window_fixture.h"

#include "about_window.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString theme_name = QStringLiteral("korvane-test");

// The toolkit's SVG icon engine, where it is mapped into this process.
QStringList svg_icon_engine()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("(cannot read /proc/self/maps)")};
    }
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("iconengines/libqsvgicon")) {
            found << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
        }
    }
    found.removeDuplicates();
    return found;
}

// The icon drawn at 32 pixels, at a point of its tile left of the sheet's cells: the
// program's picture has its window background colour there.
QColor tile_colour(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().pixelColor(3, 16);
}

// An icon theme in DIR whose one icon, the program's, is a square of one colour.
void write_theme(const QDir& dir, const QColor& colour)
{
    QVERIFY(dir.mkpath(theme_name + QStringLiteral("/32x32/apps")));
    QFile index(dir.filePath(theme_name + QStringLiteral("/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=korvane-test\nDirectories=32x32/apps\n\n"
                "[32x32/apps]\nSize=32\nType=Fixed\n");
    QImage square(32, 32, QImage::Format_ARGB32);
    square.fill(colour);
    QVERIFY(square.save(dir.filePath(theme_name + "/32x32/apps/com.example.Korvane.png")));
}

}  // namespace

class ApplicationIconTest : public QObject {
    Q_OBJECT

private slots:
    void windows_carry_the_icon_data()
    {
        QTest::addColumn<bool>("theme_has_icon");
        QTest::addColumn<QColor>("expected_tile");
        QTest::newRow("built-in picture where no theme has the icon")
            << false << QColor(0, 128, 128);
        QTest::newRow("the installed theme's icon before the built-in one")
            << true << QColor(Qt::red);
    }

    void windows_carry_the_icon()
    {
        QFETCH(bool, theme_has_icon);
        QFETCH(QColor, expected_tile);

        // Only the test's own theme directory is searched: a korvane package installed
        // on the machine must not decide the outcome.
        const QTemporaryDir themes;
        QVERIFY(themes.isValid());
        if (theme_has_icon) {
            write_theme(QDir(themes.path()), Qt::red);
        }
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(theme_name);
        gui::apply_application_look();

        const ShownWindow shown;
        const gui::AboutWindow about;
        for (const QWidget* window :
             {static_cast<const QWidget*>(&shown.window), static_cast<const QWidget*>(&about)}) {
            QVERIFY2(!window->windowIcon().isNull(), qPrintable(window->windowTitle()));
            QCOMPARE(tile_colour(window->windowIcon()), expected_tile);
        }
        if (!theme_has_icon) {
            const QList<QSize> rendered = {{16, 16}, {32, 32}, {64, 64}, {128, 128}};
            QCOMPARE(shown.window.windowIcon().availableSizes(), rendered);
        }
        QVERIFY2(svg_icon_engine().isEmpty(), qPrintable(svg_icon_engine().join(' ')));
    }
};

QTEST_MAIN(ApplicationIconTest)
#include "application_icon_test.moc"
