#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "McpRequestFraming.h"
#include "McpWakeEvent.h"

struct McpReceptionLimits
{
    // A connection that sends nothing in this time is closed unanswered.
    std::chrono::milliseconds silenceTimeout;
    // From accepting the connection to the end of the header.
    std::chrono::milliseconds headerTimeout;
    // From the end of the header to the end of the body: this, plus the body's allowance at the minimum rate.
    std::chrono::milliseconds bodyBaseTimeout;
    uint64_t minBodyBytesPerSecond;
    size_t maxBodyBytes;
    size_t maxDiscardedBodyBytes;
    // While the requests being received keep this much, no more body bytes are read: the clients wait, their
    // deadlines run on. Headers are read all the same, so a small request still comes in with its header.
    size_t maxKeptBytes;
};

// Reads every request of the MCP endpoint whole on one thread, all connections at once, before a thread of
// the HTTP layer serves it: a client that sends slowly holds only its socket, never a thread, and each
// request must have arrived by its deadline. A request that is whole, cut short by its client or late is
// handed on with the connection; the HTTP layer answers what has arrived. The mutex guards the connections
// that were added and not yet taken up by the reception thread.
class McpRequestReception
{
public:
    using RequestHandler = std::function<void(int socket, McpReceivedRequest request)>;

    McpRequestReception(McpReceptionLimits const& limits, RequestHandler onRequest);
    ~McpRequestReception();

    McpRequestReception(McpRequestReception const&) = delete;
    McpRequestReception& operator=(McpRequestReception const&) = delete;

    // Takes over the socket; from any thread.
    void add(int socket);
    // Closes the connections whose request has not arrived and ends the thread.
    void stop();

    // Added and neither handed on nor closed yet; a connection being handed on is still counted.
    size_t getConnectionCount() const;

private:
    struct Arrival
    {
        int socket;
        McpRequestFraming framing;
        std::chrono::steady_clock::time_point acceptedAt;
        std::chrono::steady_clock::time_point deadline;
        bool continueSent = false;
    };
    enum class ReadOutcome
    {
        Waiting,
        Whole,  // complete, cut short by its client or late: handed on
        Gone,   // nothing came, or the connection failed: closed
    };

    void run();
    void takeUpAdded();
    ReadOutcome read(Arrival& arrival, bool readable, std::chrono::steady_clock::time_point now);
    std::chrono::steady_clock::time_point getDeadline(Arrival const& arrival, std::chrono::steady_clock::time_point now) const;

    McpReceptionLimits const _limits;
    RequestHandler const _onRequest;
    McpWakeEvent _wakeEvent;
    std::mutex _mutex;
    std::vector<int> _added;
    bool _stopping = false;
    std::atomic<size_t> _connectionCount = 0;
    // The reception thread's alone.
    std::vector<Arrival> _arrivals;
    std::vector<char> _readBuffer;
    std::thread _thread;
};
