// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptors.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace scenario {

void prepare_standard_streams()
{
    // POSIX streams never translate bytes; only SIGPIPE has to become an error.
    std::signal(SIGPIPE, SIG_IGN);
}

OpenedFile open_for_reading(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return {-1, errno};
    }
    return {descriptor, 0};
}

void close_descriptor(int descriptor)
{
    ::close(descriptor);
}

long read_descriptor(int descriptor, char* buffer, std::size_t size)
{
    return ::read(descriptor, buffer, size);
}

long write_descriptor(int descriptor, const char* bytes, std::size_t size)
{
    return ::write(descriptor, bytes, size);
}

}  // namespace scenario
