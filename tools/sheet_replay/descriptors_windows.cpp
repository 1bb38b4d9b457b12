// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

namespace scenario {

namespace {

// The C runtime counts a read or a write in an unsigned int.
unsigned int runtime_size(std::size_t size)
{
    return static_cast<unsigned int>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

void prepare_standard_streams()
{
    // The C runtime opens the three in text mode, which writes a line feed as CR LF and
    // takes a Ctrl-Z byte on input as the end of the file. Standard error is switched
    // too: std::cerr writes through it. A write to a pipe whose reader went away fails
    // with EPIPE on Windows already; there is no signal to turn off.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

OpenedFile open_for_reading(const std::string& path)
{
    // Binary for the same reason as the standard streams; not inherited, as on Linux.
    const int descriptor = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) {
        return {-1, errno};
    }
    return {descriptor, 0};
}

void close_descriptor(int descriptor)
{
    ::_close(descriptor);
}

long read_descriptor(int descriptor, char* buffer, std::size_t size)
{
    return ::_read(descriptor, buffer, runtime_size(size));
}

long write_descriptor(int descriptor, const char* bytes, std::size_t size)
{
    const long written = ::_write(descriptor, bytes, runtime_size(size));
    // A pipe whose reader went away: Windows says ERROR_NO_DATA or ERROR_BROKEN_PIPE,
    // which the C runtime takes as EPIPE, or, under Wine, ERROR_PIPE_NOT_CONNECTED,
    // which it does not know and takes as EINVAL. All three are the same loss.
    if (written < 0 && _doserrno == ERROR_PIPE_NOT_CONNECTED) {
        errno = EPIPE;
    }
    return written;
}

}  // namespace scenario
