// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything a caller of the engine needs: the sheet (club_sheet.h, which explains how
// the engine works), the number rules, every operation, and the bindings that tie the
// operations to the controls.

#include "bindings.h"
#include "club_sheet.h"
#include "fills.h"
#include "number_rules.h"
#include "recalculation.h"
#include "swing_weight.h"
#include "trims.h"
