// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Standard output that remembers why a write failed. A full disk, a closed descriptor,
// a reader that went away: the replayer must say that its output was lost rather than
// end as if it had been written, and the reason is the first write's, which the
// standard streams forget.

#include <array>
#include <streambuf>

namespace scenario {

class FdOutput : public std::streambuf {
public:
    explicit FdOutput(int descriptor);
    ~FdOutput() override;
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    // The errno value of the first write that failed, 0 while none has; what comes after
    // it is dropped.
    [[nodiscard]] int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool write_out();

    int descriptor_;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_{};
};

}  // namespace scenario
