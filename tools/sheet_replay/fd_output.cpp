// SPDX-License-Identifier: GPL-3.0-or-later
#include "fd_output.h"

#include "descriptors.h"

#include <cerrno>
#include <cstddef>

namespace scenario {

FdOutput::FdOutput(int descriptor) : descriptor_(descriptor)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutput::~FdOutput()
{
    write_out();
}

FdOutput::int_type FdOutput::overflow(int_type c)
{
    if (!write_out()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdOutput::sync()
{
    return write_out() ? 0 : -1;
}

bool FdOutput::write_out()
{
    const char* next = pbase();
    const char* const end = pptr();
    while (error_ == 0 && next != end) {
        const long written =
            write_descriptor(descriptor_, next, static_cast<std::size_t>(end - next));
        if (written > 0) {
            next += written;
        } else if (written < 0 && errno != EINTR) {
            error_ = errno;
        } else if (written == 0) {
            // Nothing taken and no reason given: trying again would never end.
            error_ = EIO;
        }
    }
    // After a failure the buffer is emptied all the same: what follows is dropped, and
    // the stream neither grows nor stops the run.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

}  // namespace scenario
