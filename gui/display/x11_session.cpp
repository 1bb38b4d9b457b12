// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_session.h"

#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace gui {

// Opens an X connection on a detached thread and turns the outcome into the probe's answer.
// Constructor and thread meet in one ConnectionAttempt, whose mutex settles who must disconnect
// the handle: the probe if it arrives in time, otherwise the thread. A failed connection is owned
// and disconnected too.
struct DisplayProbe::Connection {
    explicit Connection(xcb_connection_t* opened) : handle(opened) {}
    ~Connection() { xcb_disconnect(handle); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* handle;
};

namespace {

// One connection attempt, shared by the probe and the thread that makes it: the thread
// may outlive the probe.
struct ConnectionAttempt {
    std::mutex mutex;
    std::condition_variable finished;
    xcb_connection_t* connection = nullptr;  // once xcb_connect returned; never null then
    bool given_up = false;                   // the probe stopped waiting
};

}  // namespace

DisplayProbe::DisplayProbe()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Unset, empty or starting with "xcb" goes on to probe; "offscreen" returns here, leaving
    // answer_ at its initial available and connection_ null.
    if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0) {
        return;
    }
    const auto attempt = std::make_shared<ConnectionAttempt>();
    std::thread([attempt] {
        xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
        const std::lock_guard lock(attempt->mutex);
        if (attempt->given_up) {
            xcb_disconnect(opened);
            return;
        }
        attempt->connection = opened;
        attempt->finished.notify_one();
    }).detach();

    std::unique_lock lock(attempt->mutex);
    // The predicate is tested before sleeping, so a notify sent earlier is not lost. After a
    // timeout the lock is held again, so given_up is set before the thread can publish.
    if (!attempt->finished.wait_for(lock, display_answer_limit,
                                    [&attempt] { return attempt->connection != nullptr; })) {
        attempt->given_up = true;
        answer_ = DisplayAnswer::silent;
        return;
    }
    connection_ = std::make_unique<Connection>(attempt->connection);
    // xcb_connect reports failure through an error state, not a null handle.
    answer_ = xcb_connection_has_error(connection_->handle) == 0 ? DisplayAnswer::available
                                                                 : DisplayAnswer::unavailable;
}

DisplayProbe::~DisplayProbe() = default;

}  // namespace gui
