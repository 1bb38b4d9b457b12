// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An observer that writes down every notification in order, as "Text1[3]=39",
// "Text12=.25" or "Command4:OFF".

#include "club_sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace sheet_testing {

class SheetRecorder : public sheet::SheetObserver {
public:
    void cell_changed(sheet::Column column, int row, std::string_view text) override
    {
        events.push_back("Text" + std::to_string(static_cast<int>(column) + 1) + "[" +
                         std::to_string(row) + "]=" + std::string(text));
    }
    void input_changed(sheet::Input input, std::string_view text) override
    {
        events.push_back("Text" + std::to_string(static_cast<int>(input) + 9) + "=" +
                         std::string(text));
    }
    void caption_changed(sheet::Button button, std::string_view caption) override
    {
        events.push_back("Command" + std::to_string(static_cast<int>(button) + 1) + ":" +
                         std::string(caption));
    }

    std::vector<std::string> events;
};

}  // namespace sheet_testing
