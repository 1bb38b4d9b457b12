// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window.h"

#include "application_look.h"
#include "twip_scale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace gui {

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

AboutWindow::AboutWindow() : done_button_(new QPushButton(qstring(about_form::done_caption), this))
{
    setObjectName(qstring(about_form::object_name));
    setWindowTitle(qstring(about_form::title));
    setAttribute(Qt::WA_DeleteOnClose);
    // fontconfig puts Comic Neue, or another casual face, in its place.
    setFont(qfont(about_form::face));

    QPalette colours = palette();
    colours.setColor(QPalette::Window, qcolor(about_form::background));
    colours.setColor(QPalette::WindowText, qcolor(about_form::text_colour));
    setPalette(colours);

    const TwipScale scale(screen()->logicalDotsPerInch());
    const QSize client = scale.size(about_form::client_width, about_form::client_height);
    setGeometry(QRect(scale.point(about_form::screen_left, about_form::screen_top), client));
    surface_ = blank_surface(client, devicePixelRatioF());

    done_button_->setObjectName(qstring(about_form::done_object_name));
    done_button_->setGeometry(scale.rect(about_form::done_button));
    done_button_->setAutoDefault(false);
    done_button_->setDefault(false);
    connect(done_button_, &QPushButton::clicked, this, &QWidget::close);
    done_button_->setFocus();
}

QStringList AboutWindow::credit_lines()
{
    QStringList lines;
    for (const std::string_view line : about_form::credit_lines) {
        lines << qstring(line);
    }
    return lines;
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
        painter.setPen(qcolor(about_form::text_colour));
        // The text position is the top of the line; drawText wants its baseline.
        painter.drawText(text_position_.x(), text_position_.y() + metrics.ascent(), line);
    }
    text_position_ = QPoint(0, text_position_.y() + metrics.lineSpacing());
    update();
}

void AboutWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), qcolor(about_form::background));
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

}  // namespace gui
