// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window stays off the task bar: it is one of the bench's tools, always open
// beside the others, not an application the user switches to. Each platform marks the
// window its own way (taskbar_hint_x11.cpp, taskbar_hint_windows.cpp); the window keeps
// its ordinary frame and its stored place on the screen either way.

class QWidget;

namespace gui {

// Marks a window that is not shown yet as one kept off the task bar (and, where the
// desktop has one, off the pager). Does nothing where the platform cannot say so (the
// offscreen platform, Wayland).
void keep_off_taskbar(QWidget& window);

}  // namespace gui
