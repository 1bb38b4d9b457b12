// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace gui {

// How the C library's allocator treats large blocks, set once for the whole process at
// start-up, before the first window exists. One file per C library behind this header,
// chosen in gui/CMakeLists.txt: allocator_glibc.cpp, and allocator_other.cpp, which
// changes nothing.
//
// A paste of megabytes goes through buffers of megabytes: the clipboard's transfer, its
// text decoded, the layout of the boxes it reaches. glibc maps a block that large apart
// and unmaps it when it is freed, but only until the first such block is freed: from then
// on it raises that threshold to the block's size and keeps blocks up to it in the heap,
// where what is freed stays with the process. The window would hold the memory of its
// largest paste for good. A fixed threshold keeps every large block apart, so that it
// goes back to the system as soon as the paste is over (bench/gui.sh paste measures it).
//
// app/main.cpp calls it, and so does whatever stands in for the program where memory
// after a huge paste matters: the window tests of long pastes and bench/paste_probe.cpp.
void hand_large_blocks_back_when_freed();

}  // namespace gui
