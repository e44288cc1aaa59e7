#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "McpAnswerText.h"
#include "McpRequestMemory.h"
#include "McpThreadStack.h"
#include "McpWakeEvent.h"
#include "Network/McpCallCancellation.h"

struct McpDeliveryLimits
{
    // Bytes that start waiting on an idle connection must reach the client within this plus their allowance at
    // the minimum rate; bytes added while others wait extend the deadline by their own allowance. A client that
    // reads more slowly is closed, so that one stream of progress events may run for as long as it is read.
    std::chrono::milliseconds baseTimeout;
    uint64_t minBytesPerSecond;
    // Beyond these the bytes are refused and their connection is closed.
    size_t maxWaitingBytesPerConnection;
    size_t maxWaitingBytes;
    // Of maxWaitingBytes, what a reservation leaves free for the bytes written without one.
    size_t unreservedRoomBytes;
};

// Sends the answers of the MCP endpoint on one thread for all connections: a worker hands over what it writes
// and goes on without waiting for the client, so a client that reads slowly holds its socket and its waiting
// bytes, never a thread. The bytes are pieces that may be shared with other answers; each connection counts all
// that it has to send. A worker may reserve room for an answer before it writes it, so that an answer that does
// not fit is refused before it starts, not cut off. A connection is closed when its client has received its bytes and its worker has
// finished, when its deadline passes (then reset, so that the kernel drops what it still holds), when its
// client is gone, or when its bytes would go beyond the bounds; a worker sees a closed connection when its next
// write fails. While a worker runs a tool call, the connection's client is watched: when it leaves, the call is
// cancelled. When the last connection has closed after many bytes, the memory that the answers had taken is
// handed back to the system. The mutex guards the connections and the counts of their bytes; sends run
// under it, never waiting.
class McpAnswerDelivery
{
public:
    using ConnectionId = uint64_t;

    // Throws std::bad_alloc where its thread cannot start.
    explicit McpAnswerDelivery(McpDeliveryLimits const& limits);
    ~McpAnswerDelivery();

    McpAnswerDelivery(McpAnswerDelivery const&) = delete;
    McpAnswerDelivery& operator=(McpAnswerDelivery const&) = delete;

    // Takes over the socket, and the charge of its request until its answer has left; from any thread. Where
    // the client may still be sending (its request came late), its bytes are read and dropped once the answer
    // is out, with the sending side shut, so that closing does not reset the connection before the client has
    // read the answer. Throws std::bad_alloc, taking nothing, where the memory runs short.
    ConnectionId add(int socket, std::shared_ptr<McpRequestCharge> requestCharge = nullptr, bool drainsBeforeClosing = false);
    // Sends what the socket takes at once and keeps the rest; false when the connection is closed, also where
    // the memory to keep the rest runs short, which closes it.
    bool write(ConnectionId id, std::string_view bytes);
    bool write(ConnectionId id, std::vector<McpAnswerText::Piece> pieces);
    // Room for the next bytes of the connection, taken by its writes and given back once it is finished or
    // closed; false, taking nothing, when they would not fit beside the bytes of all connections and the room
    // kept for writes without a reservation, or beyond the connection's bound.
    bool reserve(ConnectionId id, size_t bytes);
    bool isOpen(ConnectionId id) const;
    // While it lives, the call's token is cancelled when the client leaves: it closes or resets the connection,
    // or shuts down its sending side, which says that it waits for nothing more (proxies take it so too), or
    // the connection is closed here. A client that has left already cancels the call at once. A connection
    // carries one call at a time.
    class ClientWatch
    {
    public:
        ClientWatch(McpAnswerDelivery& delivery, ConnectionId id, std::shared_ptr<McpCallCancellation> call);
        ~ClientWatch();

        ClientWatch(ClientWatch const&) = delete;
        ClientWatch& operator=(ClientWatch const&) = delete;

    private:
        McpAnswerDelivery& _delivery;
        ConnectionId _id;
    };
    // Nothing more is written: the connection closes once its bytes are sent.
    void finish(ConnectionId id);
    // Closes every connection, sent or not, and ends the thread.
    void stop();

    // Not yet sent, and reserved: together never beyond maxWaitingBytes.
    size_t getWaitingBytes() const;
    size_t getReservedBytes() const;
    // The connections added and not yet released: from their request until their bytes have left.
    size_t getConnectionCount() const;

private:
    struct Connection
    {
        int socket = -1;
        std::deque<McpAnswerText::Piece> chunks;
        size_t frontSentBytes = 0;
        size_t waitingBytes = 0;
        size_t reservedBytes = 0;
        std::chrono::steady_clock::time_point deadline;
        bool finished = false;
        bool closed = false;  // shut down, the socket is released once the worker has finished
        std::shared_ptr<McpCallCancellation> watchedCall;
        bool clientGone = false;
        std::shared_ptr<McpRequestCharge> requestCharge;
        bool drainsBeforeClosing = false;
        bool draining = false;  // the answer is out and the sending side shut: what comes is dropped
        bool drained = false;   // the client ended, or the drain its bound or deadline
        uint64_t drainedBytes = 0;
    };

    void watchClient(ConnectionId id, std::shared_ptr<McpCallCancellation> call);
    void endClientWatch(ConnectionId id);
    static void reportClientGone(Connection& connection);

    void run();
    // False once the delivery stops.
    bool runTurn(std::vector<struct pollfd>& entries, std::vector<ConnectionId>& polledIds);
    void sendWaiting(Connection& connection);
    void close(Connection& connection);
    void releaseReservation(Connection& connection);
    void closeLateConnections(std::chrono::steady_clock::time_point now);
    static void drain(Connection& connection);
    bool releaseFinishedConnections();
    std::chrono::steady_clock::duration getAllowance(size_t bytes) const;

    McpDeliveryLimits const _limits;
    McpWakeEvent _wakeEvent;
    mutable std::mutex _mutex;
    std::unordered_map<ConnectionId, Connection> _connections;
    ConnectionId _nextId = 1;
    size_t _waitingBytes = 0;
    size_t _reservedBytes = 0;
    uint64_t _bytesSinceMemoryReturn = 0;
    bool _stopping = false;
    WorkerThread _thread{McpThreadStack::Bytes};
};
