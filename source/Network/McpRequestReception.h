#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "McpRequestFraming.h"
#include "McpRequestMemory.h"
#include "McpThreadStack.h"
#include "McpWakeEvent.h"

struct McpReceptionLimits
{
    // A connection that sends nothing while the reception waits this long to read it is answered that no
    // request came, and closed. Only the reception's waits count: a client is not charged with the time in
    // which the server did not look at its connection.
    std::chrono::milliseconds silenceTimeout;
    // From the first byte to the end of the header.
    std::chrono::milliseconds headerTimeout;
    // From the end of the header to the end of the body: this, plus the body's allowance at the minimum rate.
    std::chrono::milliseconds bodyBaseTimeout;
    uint64_t minBodyBytesPerSecond;
    size_t maxBodyBytes;
    size_t maxDiscardedBodyBytes;
    // A body is read once the memory of the requests has room for it this many times over: its bytes as they
    // arrive, the body that the HTTP layer reads from them and a share of its parsed form. Until then its
    // deadline waits, for roomTimeout at most, and then the request is refused as busy.
    size_t bodyRoomFactor;
    std::chrono::milliseconds roomTimeout;
    // A refused body is read and dropped before the refusal is sent, as most clients read only once they have
    // sent all; then what comes is read and dropped, up to these (the time beyond what the rest of an announced
    // body may take at the minimum rate), so that closing the connection does not reset it before the client
    // has read the refusal.
    std::chrono::milliseconds refusalLingerTimeout;
    uint64_t maxRefusalDrainedBytes;
};

// Reads every request of the MCP endpoint whole on one thread, all connections at once, before a thread of
// the HTTP layer serves it: a client that sends slowly holds only its socket, never a thread, and each
// request must have arrived by its deadline. A request that is whole, cut short by its client or late is
// handed on with the connection and its charge; the HTTP layer answers what has arrived. Every connection that
// is not handed on gets an answer before it is closed, unless its client left first. What arrives is
// charged on the memory of the requests: a header and what comes with it as it arrives, a body before it is
// read, all of it at once, so that a body once started never waits for room. A request whose body finds no
// room in time gets the refusal, the whole HTTP answer given at construction; so does a request that the
// memory runs short for while it arrives, which is given up, so that the others go on. The mutex guards the
// connections that were added and not yet taken up by the reception thread.
class McpRequestReception
{
public:
    // Takes over the socket: answers the request or closes it, and never throws. It calls releaseHandedOn once
    // the connection is counted where it went.
    using RequestHandler = std::function<void(int socket, McpReceivedRequest request, std::shared_ptr<McpRequestCharge> charge)>;
    // Whole HTTP answers, sent without taking memory.
    struct Refusals
    {
        std::string noRequest;  // nothing came within the silence timeout
        std::string noRoom;     // the body found no room in the memory of the requests in time
        std::string noMemory;
        std::string noMemoryWords;  // what noMemory tells the client, for the log
    };

    // Throws std::bad_alloc where its thread cannot start.
    McpRequestReception(McpReceptionLimits const& limits, std::shared_ptr<McpRequestMemory> memory, Refusals refusals, RequestHandler onRequest);
    ~McpRequestReception();

    McpRequestReception(McpRequestReception const&) = delete;
    McpRequestReception& operator=(McpRequestReception const&) = delete;

    // Takes over the socket; from any thread. False, leaving the socket to the caller, where the memory to
    // take it runs short.
    [[nodiscard]] bool add(int socket);
    // Closes the connections whose request has not arrived and ends the thread.
    void stop();

    // Added and neither closed nor released by the handler it was handed on to.
    size_t getConnectionCount() const;
    // Ends the count of a connection handed on; from the handler, which does it under the lock that it also
    // takes to read the sum of both counts, so that a connection counted in both for a moment never shows.
    void releaseHandedOn();

private:
    enum class Stage
    {
        Receiving,       // the header, or a body whose room is charged
        WaitingForRoom,  // the header is complete, the body is not read: its deadline waits
        Draining,        // refused: the rest of the body is read and dropped before the refusal is sent
        Refused,         // the refusal is sent: what comes is dropped until the client ends or the linger does
    };
    struct Arrival
    {
        int socket;
        McpRequestFraming framing;
        std::shared_ptr<McpRequestCharge> charge;
        // Until the first byte: how long the reception has waited to read the connection.
        std::chrono::steady_clock::duration silentFor{};
        // From the first byte; none before it.
        std::chrono::steady_clock::time_point deadline;
        Stage stage = Stage::Receiving;
        size_t chargedBytes = 0;    // what the reception has taken of the charge
        uint64_t drainedBytes = 0;  // of the body while it drains, then after the refusal
    };
    enum class ReadOutcome
    {
        Waiting,
        Whole,  // complete or cut short by its client: handed on
        Late,   // not whole by its deadline: handed on as it is
        Gone,   // the client left, the connection failed, or a refusal was sent and lingered: closed
    };

    void run();
    void runTurn();
    void takeUpAdded();
    ReadOutcome read(Arrival& arrival, bool readable, std::chrono::steady_clock::time_point now);
    ReadOutcome receive(Arrival& arrival, std::string_view bytes, std::chrono::steady_clock::time_point now);
    // Charges the room of the body; without it, the request waits.
    void admitBody(Arrival& arrival, std::chrono::steady_clock::time_point now);
    void refuse(Arrival& arrival, std::chrono::steady_clock::time_point now);
    void sendRefusal(Arrival& arrival, std::chrono::steady_clock::time_point now);
    void refuseForMemory(Arrival& arrival, std::chrono::steady_clock::time_point now);
    void sendMemoryRefusal(int socket);
    bool isSilent(Arrival const& arrival) const;
    // The refusal is sent: what comes is dropped until the client ends or the linger does.
    void linger(Arrival& arrival, std::chrono::steady_clock::time_point now);
    // Of a body with a length, what the client has still to send.
    static uint64_t getUnsentBodyBytes(Arrival const& arrival);
    std::chrono::steady_clock::time_point getDeadline(Arrival const& arrival, std::chrono::steady_clock::time_point now) const;

    McpReceptionLimits const _limits;
    std::shared_ptr<McpRequestMemory> const _memory;
    Refusals const _refusals;
    RequestHandler const _onRequest;
    McpWakeEvent _wakeEvent;
    std::mutex _mutex;
    std::vector<int> _added;
    bool _stopping = false;
    std::atomic<size_t> _connectionCount = 0;
    // The reception thread's alone.
    std::vector<Arrival> _arrivals;
    std::vector<Arrival> _waitingArrivals;    // the next turn's, kept for their room
    std::vector<struct pollfd> _pollEntries;  // the wake event's, then one for each arrival
    std::vector<char> _readBuffer;
    WorkerThread _thread{McpThreadStack::Bytes};
};
