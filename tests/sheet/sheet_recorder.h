// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An observer that writes down every notification in order, as "Text1[3]=39",
// "Text12=.25" or "Command4:OFF".

#include "bindings.h"
#include "club_sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace sheet_testing {

class SheetRecorder : public sheet::SheetObserver {
public:
    void cell_changed(sheet::Column column, int row, std::string_view text) override
    {
        events.push_back(sheet::cell_name(column, row) + "=" + std::string(text));
    }
    void input_changed(sheet::Input input, std::string_view text) override
    {
        events.push_back(std::string(sheet::control_name(input)) + "=" + std::string(text));
    }
    void caption_changed(sheet::Button button, std::string_view caption) override
    {
        events.push_back(std::string(sheet::control_name(button)) + ":" + std::string(caption));
    }

    std::vector<std::string> events;
};

}  // namespace sheet_testing
