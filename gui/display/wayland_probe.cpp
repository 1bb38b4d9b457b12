// SPDX-License-Identifier: GPL-3.0-or-later
#include "wayland_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

namespace {

using Clock = std::chrono::steady_clock;

// The wire protocol's words are 32 bits in the host's byte order. A message starts with
// the object's id and a word holding its size in bytes (upper half) and its opcode.
constexpr std::uint32_t wl_display_id = 1;  // the one object every connection starts with
constexpr std::uint32_t wl_display_sync = 0;
constexpr std::uint32_t probe_callback_id = 2;  // the first id a client may give out
constexpr std::uint32_t wl_callback_done = 0;
constexpr std::size_t header_bytes = 8;

class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    [[nodiscard]] int fd() const { return fd_; }

private:
    int fd_;
};

// Milliseconds left until the deadline, for poll: never negative, rounded up so that a
// wait does not end just before it.
int milliseconds_until(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Connects without blocking. A compositor whose queue of new clients is full refuses at
// once (EAGAIN) rather than queueing this one, so the connection is asked for again until
// the deadline.
DisplayAnswer connect_by_deadline(const Socket& socket, const sockaddr_un& address,
                                  Clock::time_point deadline)
{
    constexpr int retry_ms = 20;
    while (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
           0) {
        if (errno != EAGAIN && errno != EINTR) {
            return DisplayAnswer::unavailable;
        }
        if (Clock::now() >= deadline) {
            return DisplayAnswer::silent;
        }
        ::poll(nullptr, 0, retry_ms);
    }
    return DisplayAnswer::available;
}

bool send_sync(const Socket& socket)
{
    const std::array<std::uint32_t, 3> request = {
        wl_display_id, (std::uint32_t{12} << 16) | wl_display_sync, probe_callback_id};
    return ::send(socket.fd(), request.data(), sizeof(request), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(sizeof(request));
}

// Reads the compositor's events until the sync's callback is done. Whatever comes before
// it (none is expected on a new connection) is skipped by its size.
DisplayAnswer await_callback_done(const Socket& socket, Clock::time_point deadline)
{
    std::vector<unsigned char> received;
    for (;;) {
        while (received.size() >= header_bytes) {
            std::uint32_t object_id = 0;
            std::uint32_t size_and_opcode = 0;
            std::memcpy(&object_id, received.data(), 4);
            std::memcpy(&size_and_opcode, received.data() + 4, 4);
            const std::size_t message_bytes = size_and_opcode >> 16;
            if (object_id == probe_callback_id && (size_and_opcode & 0xffffU) == wl_callback_done) {
                return DisplayAnswer::available;
            }
            if (message_bytes < header_bytes) {
                return DisplayAnswer::unavailable;  // not the Wayland protocol
            }
            if (received.size() < message_bytes) {
                break;
            }
            received.erase(received.begin(),
                           received.begin() + static_cast<std::ptrdiff_t>(message_bytes));
        }
        pollfd readable{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, milliseconds_until(deadline));
        if (ready == 0) {
            return DisplayAnswer::silent;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return DisplayAnswer::unavailable;
        }
        std::array<unsigned char, 512> chunk{};
        const ssize_t got = ::recv(socket.fd(), chunk.data(), chunk.size(), 0);
        if (got == 0) {
            return DisplayAnswer::unavailable;  // the compositor closed the connection
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return DisplayAnswer::unavailable;
        }
        received.insert(received.end(), chunk.begin(), chunk.begin() + got);
    }
}

}  // namespace

std::string wayland_socket_path()
{
    std::string_view name = environment("WAYLAND_DISPLAY");
    if (name.empty()) {
        name = "wayland-0";
    }
    if (name.front() == '/') {
        return std::string(name);
    }
    const std::string_view runtime_dir = environment("XDG_RUNTIME_DIR");
    if (runtime_dir.empty()) {
        return {};
    }
    return std::string(runtime_dir) + '/' + std::string(name);
}

DisplayAnswer wayland_compositor_answer()
{
    if (!environment("WAYLAND_SOCKET").empty()) {
        return DisplayAnswer::available;
    }
    const std::string path = wayland_socket_path();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return DisplayAnswer::unavailable;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const Socket socket;
    if (socket.fd() < 0) {
        return DisplayAnswer::unavailable;
    }
    const Clock::time_point deadline = Clock::now() + display_answer_limit;
    const DisplayAnswer connected = connect_by_deadline(socket, address, deadline);
    if (connected != DisplayAnswer::available) {
        return connected;
    }
    if (!send_sync(socket)) {
        return DisplayAnswer::unavailable;
    }
    return await_callback_done(socket, deadline);
}

}  // namespace gui
