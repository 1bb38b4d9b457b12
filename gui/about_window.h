// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace gui {

// The about window: the program's name and version, its author, the credit to the
// tutorial its formulas follow, and the caution that they are indicative only.
//
// Lines are written onto the window's surface at a running text position, as on a
// sheet of paper: each write goes one line below the last, nothing scrolls, and what
// falls below the bottom or past the right edge is not seen. The surface is an image the
// window paints from, so the lines survive being covered. Closing the window (DONE or
// the frame's close command) destroys it, lines and all.
class AboutWindow : public QWidget {
public:
    AboutWindow();

    // The eleven lines, in order.
    [[nodiscard]] static QStringList credit_lines();

    void write_credits();
    void write_line(const QString& line);

    [[nodiscard]] const QImage& surface() const { return surface_; }
    [[nodiscard]] QPoint text_position() const { return text_position_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage surface_;
    QPoint text_position_;
    QPushButton* done_button_;
};

}  // namespace gui
