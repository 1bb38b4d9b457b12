#pragma once

class QWidget;

namespace windows {

// Whether the toolkit will find a display to open. Asked before the application object
// exists, because the toolkit aborts the process when it finds none. A platform other
// than X11 chosen through QT_QPA_PLATFORM (offscreen, say) is left to the toolkit.
[[nodiscard]] bool display_available();

// Marks a window that is not shown yet as one the window manager keeps off the task bar
// and the pager. Does nothing where the window is not an X11 window.
void keep_off_taskbar(QWidget& window);

}  // namespace windows
