#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "Base/WorkerThread.h"

namespace httplib
{
    class Client;
}

// Ends a request at its deadline in whatever phase it is: connecting, in the TLS handshake, sending, or waiting
// for a reply that trickles. A per-read time-out never fires while bytes keep coming, so a watchdog thread
// shuts down every socket the request has opened once the time is spent; the blocked call then fails at once.
// The time is the allowance plus the time the bytes moved so far take at the minimum rate.
class RequestDeadline
{
public:
    // Throws NoThreadException where the system gives no thread for the watchdog: the request does not start.
    RequestDeadline(std::chrono::milliseconds allowance, uint64_t minBytesPerSecond);
    ~RequestDeadline();

    RequestDeadline(RequestDeadline const&) = delete;
    RequestDeadline& operator=(RequestDeadline const&) = delete;

    // The sockets the client opens from now on are shut down at the deadline.
    void watch(httplib::Client& client);
    // Lets go of the sockets of an attempt that has ended, so that their connections close now.
    void endAttempt();
    void addMovedBytes(uint64_t count);
    bool hasExpired() const;
    std::chrono::milliseconds getElapsed() const;

private:
    // The watchdog only waits and shuts sockets down.
    static size_t constexpr WatchdogStackBytes = 256 * 1024;

    // Shared with the socket callbacks of the clients, which may outlive this object.
    struct Sockets
    {
        std::mutex mutex;              // guards the descriptors and the flag
        std::vector<int> descriptors;  // duplicates of the request's sockets: never reused while held here
        bool finished = false;
    };

    void watchUntilExpired(std::stop_token const& stopToken);
    std::chrono::steady_clock::time_point getEnd() const;

    std::chrono::steady_clock::time_point const _start;
    std::chrono::milliseconds const _allowance;
    uint64_t const _minBytesPerSecond;
    std::atomic<uint64_t> _movedBytes = 0;
    std::atomic<bool> _expired = false;
    std::shared_ptr<Sockets> _sockets;

    std::mutex _watchMutex;
    std::condition_variable_any _watchCondition;
    std::stop_source _stopWatching;
    WorkerThread _watchdog{WatchdogStackBytes};  // last: started when all else is set up
};
