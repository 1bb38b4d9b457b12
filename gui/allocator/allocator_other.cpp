// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocator/allocator.h"

namespace gui {

// Another C library's allocator is left as it is: the raised threshold is glibc's.
void hand_large_blocks_back_when_freed() {}

}  // namespace gui
