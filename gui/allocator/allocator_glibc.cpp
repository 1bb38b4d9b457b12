// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocator/allocator.h"

#include <malloc.h>

namespace gui {

void hand_large_blocks_back_when_freed()
{
    // glibc's own starting threshold, now fixed: setting it turns the raising off.
    constexpr int large_block_bytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, large_block_bytes);
}

}  // namespace gui
