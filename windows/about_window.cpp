// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window.h"

#include "application_look.h"
#include "form_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace windows {

namespace {

// A surface of this many logical pixels, with as many device pixels behind each as the
// screen has, so the letters stay sharp on a high-resolution screen.
QImage blank_surface(QSize size, qreal device_pixel_ratio)
{
    QImage surface(size * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(device_pixel_ratio);
    // Transparent, so the window's background shows between the letters.
    surface.fill(Qt::transparent);
    return surface;
}

QSize logical_size(const QImage& surface)
{
    return (QSizeF(surface.size()) / surface.devicePixelRatio()).toSize();
}

}  // namespace

AboutWindow::AboutWindow() : done_button_(new QPushButton(QStringLiteral("DONE"), this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    // fontconfig puts Comic Neue, or another casual face, in its place.
    setFont(regular_font({QStringLiteral("Comic Sans MS")}, 12.0));

    QPalette colours = palette();
    colours.setColor(QPalette::Window, about_form::background);
    colours.setColor(QPalette::WindowText, about_form::text_colour);
    setPalette(colours);

    const TwipScale scale(screen()->logicalDotsPerInch());
    const QSize client = scale.size(about_form::client_width, about_form::client_height);
    setGeometry(QRect(scale.point(about_form::screen_left, about_form::screen_top), client));
    surface_ = blank_surface(client, devicePixelRatioF());

    done_button_->setObjectName(QStringLiteral("Command1"));
    done_button_->setGeometry(scale.rect(about_form::done_button));
    done_button_->setAutoDefault(false);
    done_button_->setDefault(false);
    connect(done_button_, &QPushButton::clicked, this, &QWidget::close);
    done_button_->setFocus();
}

QStringList AboutWindow::credit_lines()
{
    return {
        QStringLiteral("KORVANE BETA 1"),
        QStringLiteral("WRITTEN BY ARNVEDT"),
        QStringLiteral("arnvedt@example.com"),
        QStringLiteral("This program is based on formulas from "),
        QStringLiteral("http://www.example.org/clubmaking/resources.html"),
        QStringLiteral("Matched Irons at the Bench: A Clubmaking Course"),
        QStringLiteral("The most comprehensive tutorial on clubmaking on the Web"),
        QStringLiteral("http://www.example.net/clubmaking/introduction.html"),
        QStringLiteral("This is a guide to making clubs. The formulas used "),
        QStringLiteral("are for indication only exact swing weights should "),
        QStringLiteral("be measured"),
    };
}

void AboutWindow::write_credits()
{
    for (const QString& line : credit_lines()) {
        write_line(line);
    }
}

void AboutWindow::write_line(const QString& line)
{
    const QFontMetrics metrics(font());
    {
        QPainter painter(&surface_);
        painter.setFont(font());
        painter.setPen(about_form::text_colour);
        // The text position is the top of the line; drawText wants its baseline.
        painter.drawText(text_position_.x(), text_position_.y() + metrics.ascent(), line);
    }
    text_position_ = QPoint(0, text_position_.y() + metrics.lineSpacing());
    update();
}

void AboutWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), about_form::background);
    painter.drawImage(0, 0, surface_);
}

void AboutWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A larger window gets a larger surface, so later lines reach its new edges; what
    // was written stays where it was.
    const QSize needed = logical_size(surface_).expandedTo(event->size());
    if (needed != logical_size(surface_)) {
        QImage larger = blank_surface(needed, surface_.devicePixelRatio());
        QPainter(&larger).drawImage(0, 0, surface_);
        surface_ = std::move(larger);
    }
}

}  // namespace windows
