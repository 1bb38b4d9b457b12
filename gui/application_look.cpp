// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_look.h"

#include "fonts/system_faces.h"
#include "form_layout.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

// The icon's resource lives in this static library, where nothing else names it: without
// this the linker would leave it out of the program.
static void init_icon_resource()
{
    Q_INIT_RESOURCE(icon);
}

namespace gui {

namespace {

// The name the menu entry, the icon and the metadata share.
QString app_id()
{
    return QStringLiteral("com.example.Korvane");
}

}  // namespace

void apply_application_look()
{
    if (QStyle* flat = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(flat);
        QApplication::setPalette(flat->standardPalette());
    }
    provide_stand_in_faces();
    // The window's face, which names no family of its own: the system's general one.
    QFont font = general_face();
    font.setPointSizeF(layout::main_form::window_face.points);
    QApplication::setFont(font);

    QApplication::setWindowIcon(application_icon());
    // A Wayland desktop ties a window to its menu entry, and so to its icon, by this
    // name alone: it has no window property for an icon.
    QGuiApplication::setDesktopFileName(app_id());
}

QIcon application_icon()
{
    init_icon_resource();
    // The sizes rendered at build time that a window's icon is drawn at, read as the
    // PNGs they are: a reader left to find out the format loads every image plugin of
    // the toolkit to ask it. Larger sizes would only lengthen the start: the window
    // manager gets every size the icon has.
    QIcon built_in;
    for (const int size : {16, 32, 64, 128}) {
        QImageReader png(QStringLiteral(":/icons/%1x%1.png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        built_in.addPixmap(QPixmap::fromImage(png.read()));
    }
    return QIcon::fromTheme(app_id(), built_in);
}

QFont regular_font(const QStringList& families, double point_size)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(point_size);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace gui
