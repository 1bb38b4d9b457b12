// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How deeply the operations bound to changes nest. A fill that rewrites its own column
// runs again inside each write that changes a row, so one edit can have the same fill
// under way several times at once; how many is bounded by the rows a cascade changes.
//
// NestingCounter runs the program's bindings (a ProgramBindings of its own) and counts
// each bound operation while it is under way. A sheet built with it behaves as any
// other; the fuzz target builds its sheet so, to check the bound after every step. The
// program's own sheets never count.

#include "bindings.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace sheet {

class NestingCounter final : public ChangeBindings {
public:
    void cell_changed(ClubSheet& sheet, Column column, int row) override
    {
        const Counted counted(*this, bound_operation(column));
        bindings_.cell_changed(sheet, column, row);
    }

    void input_changed(ClubSheet& sheet, Input input) override
    {
        const Counted counted(*this, bound_operation(input));
        bindings_.input_changed(sheet, input);
    }

    // How many runs of the operation, started by a changed text, are under way now.
    [[nodiscard]] int depth(Operation operation) const { return depths_[index(operation)]; }

    // The most runs of the operation there have been at once since the last reset.
    [[nodiscard]] int deepest(Operation operation) const { return deepest_[index(operation)]; }

    void reset_deepest() { deepest_ = depths_; }

private:
    // One run of a bound operation, counted for as long as it is under way.
    class Counted {
    public:
        Counted(NestingCounter& counter, std::optional<Operation> operation)
            : counter_(counter), operation_(operation)
        {
            if (operation_) {
                const std::size_t at = index(*operation_);
                ++counter_.depths_[at];
                counter_.deepest_[at] = std::max(counter_.deepest_[at], counter_.depths_[at]);
            }
        }
        ~Counted()
        {
            if (operation_) {
                --counter_.depths_[index(*operation_)];
            }
        }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;

    private:
        NestingCounter& counter_;
        std::optional<Operation> operation_;
    };

    ProgramBindings bindings_;
    std::array<int, operation_count> depths_{};
    std::array<int, operation_count> deepest_{};
};

}  // namespace sheet
