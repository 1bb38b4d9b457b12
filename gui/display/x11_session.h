// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display_answer.h"

#include <memory>

namespace gui {

// Whether the toolkit will find a display to open, asked before the application object
// exists, because the toolkit aborts the process when it finds none. A platform other
// than X11 chosen through QT_QPA_PLATFORM (offscreen, say) is left to the toolkit.
//
// The connection is made on a thread of its own, waited for up to display_answer_limit:
// the X library waits for the server's first answer without a limit. A server that stays
// silent leaves that thread waiting; it is left to itself, holds nothing the program
// needs, and ends with the process (or closes its connection, should the answer come
// after all).
//
// The probe's connection stays open while the object lives: an X server that resets
// when its last client leaves (a bare Xvfb does) would otherwise reset between the probe
// and the toolkit's own connection, and refuse the toolkit. Keep it until the
// application object exists.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    [[nodiscard]] DisplayAnswer answer() const { return answer_; }
    [[nodiscard]] bool display_available() const { return answer_ == DisplayAnswer::available; }

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    DisplayAnswer answer_ = DisplayAnswer::available;
};

}  // namespace gui
