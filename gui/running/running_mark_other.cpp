// SPDX-License-Identifier: GPL-3.0-or-later
#include "running/running_mark.h"

namespace gui {

// Nothing to mark: running_mark.h says why.
RunningMark::RunningMark() = default;
RunningMark::~RunningMark() = default;

}  // namespace gui
