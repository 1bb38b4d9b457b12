// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>

namespace {

using namespace sheet;

// Edits, clicks and calls all run an operation through the one table, found by its
// place: a row out of the enumeration's order would run another operation than the one
// named, and the scenario files would call the wrong one by name.
TEST(OperationTable, FindsEveryOperationByItsOwnName)
{
    std::set<std::string_view> names;
    for (int slot = 0; slot < operation_count; ++slot) {
        const auto operation = static_cast<Operation>(slot);
        const std::string_view name = named_operation(operation).name;
        EXPECT_TRUE(names.insert(name).second) << name << " names two operations";
        EXPECT_EQ(find_operation(name), operation) << name;
    }
    EXPECT_EQ(find_operation("fill_everything"), std::nullopt);
    EXPECT_EQ(find_operation(""), std::nullopt);
}

// Whatever walks every control (the window building its boxes, the dump, the tests)
// meets each one once, at the place index() gives it.
template <typename Enumeration, std::size_t count>
void expect_each_at_its_index(const std::array<Enumeration, count>& all)
{
    for (std::size_t at = 0; at < count; ++at) {
        EXPECT_EQ(index(all[at]), at);
    }
}

TEST(ControlLists, HoldEveryControlAtItsIndex)
{
    expect_each_at_its_index(all_columns);
    expect_each_at_its_index(all_inputs);
    expect_each_at_its_index(all_buttons);
}

}  // namespace
