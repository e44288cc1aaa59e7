/*
 * A watchdog thread started by the constructor sleeps until the deadline, then sets the flag that
 * hasExpired reads and shuts down the descriptors collected by the socket callback. addMovedBytes
 * moves that deadline back while the request runs. The descriptors are shared between the
 * callback, the watchdog and endAttempt under one mutex.
 */
#include "RequestDeadline.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "Base/KivoException.h"

#include <httplib.h>

namespace
{
    constexpr auto RepeatedShutdownInterval = std::chrono::milliseconds(20);
}

RequestDeadline::RequestDeadline(std::chrono::milliseconds allowance, uint64_t minBytesPerSecond)
    : _start(std::chrono::steady_clock::now())
    , _allowance(allowance)
    , _minBytesPerSecond(std::max<uint64_t>(minBytesPerSecond, 1))
    , _sockets(std::make_shared<Sockets>())
{
    if (!_watchdog.start([this, stopToken = _stopWatching.get_token()] { watchUntilExpired(stopToken); })) {
        std::string const subject = "the request's time limit";
        throw NoThreadException("The request was not sent: " + WorkerThread::describeNoThread(subject) + ".", subject);
    }
}

RequestDeadline::~RequestDeadline()
{
    // The watchdog uses this object's members, so it is joined before anything is torn down. The
    // flag is set last, so that a callback running later adds no descriptor that nobody would
    // close.
    _stopWatching.request_stop();
    _watchdog.join();
    endAttempt();
    std::lock_guard lock(_sockets->mutex);
    _sockets->finished = true;
}

void RequestDeadline::watch(httplib::Client& client)
{
    client.set_socket_options([sockets = _sockets](int socket) {
        std::lock_guard lock(sockets->mutex);
        if (sockets->finished) {
            return;
        }
        // A duplicate refers to the same connection, so shutting it down also ends the client's
        // calls on the original.
        auto duplicate = fcntl(socket, F_DUPFD_CLOEXEC, 0);
        if (duplicate >= 0) {
            sockets->descriptors.emplace_back(duplicate);
        }
    });
}

void RequestDeadline::endAttempt()
{
    std::lock_guard lock(_sockets->mutex);
    for (auto descriptor : _sockets->descriptors) {
        close(descriptor);
    }
    _sockets->descriptors.clear();
}

void RequestDeadline::addMovedBytes(uint64_t count)
{
    _movedBytes += count;
}

bool RequestDeadline::hasExpired() const
{
    return _expired;
}

std::chrono::milliseconds RequestDeadline::getElapsed() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _start);
}

void RequestDeadline::watchUntilExpired(std::stop_token const& stopToken)
{
    std::unique_lock lock(_watchMutex);
    while (!stopToken.stop_requested()) {
        auto end = getEnd();
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
        // The moved bytes only ever grow, so waking at an earlier end and looking again is enough.
        _watchCondition.wait_until(lock, stopToken, end, [] { return false; });
    }
    if (stopToken.stop_requested()) {
        return;
    }
    _expired = true;
    // A shutdown does nothing to a socket that is not yet connecting, so it is repeated until the request ends.
    while (!stopToken.stop_requested()) {
        {
            // Holding the lock keeps endAttempt from closing a descriptor in the middle of the
            // round, after which its number could belong to something else.
            std::lock_guard socketsLock(_sockets->mutex);
            for (auto descriptor : _sockets->descriptors) {
                shutdown(descriptor, SHUT_RDWR);
            }
        }
        _watchCondition.wait_for(lock, stopToken, RepeatedShutdownInterval, [] { return false; });
    }
}

std::chrono::steady_clock::time_point RequestDeadline::getEnd() const
{
    // With an allowance of 10,000 ms and a minimum of 25,000 bytes per second, 50,000 moved bytes
    // add 2,000 ms, so the end lies 12 s after the start. The constructor raises a minimum of 0 to
    // 1, which keeps this division valid.
    return _start + _allowance + std::chrono::milliseconds(_movedBytes * 1000 / _minBytesPerSecond);
}
