#include "McpAnswerDelivery.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <thread>

#include "Base/FreedMemory.h"
#include "Base/KivoException.h"

namespace
{
    // Also the longest wait of the thread, so that a missed wake-up costs no more than this.
    auto constexpr MaxPollWait = std::chrono::milliseconds(1000);
    auto constexpr PollRetryWait = std::chrono::milliseconds(10);
    // Sent per connection and turn, so that the lock is held briefly and one fast reader does not hold up the others.
    size_t constexpr MaxBytesPerTurn = 256 * 1024;
    // The answers are built and freed on many threads, and the allocator keeps what they freed for reuse;
    // after this much has passed, the memory of an idle server is handed back.
    uint64_t constexpr MemoryReturnAfterBytes = 64 * 1024 * 1024;
    // The kernel would take megabytes of an answer and keep sending them after the socket is closed, beyond
    // any deadline; with this (doubled by the kernel) nearly all of it waits here, where the deadline holds.
    int constexpr KernelSendBufferBytes = 64 * 1024;
    // How often a connection whose bytes have all been handed to the kernel is checked for their receipt.
    auto constexpr ReceiptCheckInterval = std::chrono::milliseconds(5);
    // What a connection that drains before it is closed reads and drops at most, and for how long.
    uint64_t constexpr MaxDrainedBytes = 64 * 1024 * 1024;
    auto constexpr DrainTimeout = std::chrono::seconds(2);

    // The client has closed or reset the connection, or shut down its sending side.
    bool hasClientLeft(short revents)
    {
        return (revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    // Sent to the client but not yet received by it.
    size_t getUnreceivedBytes(int socket)
    {
        int count = 0;
        return ::ioctl(socket, SIOCOUTQ, &count) == 0 && count > 0 ? static_cast<size_t>(count) : 0;
    }
}

McpAnswerDelivery::McpAnswerDelivery(McpDeliveryLimits const& limits)
    : _limits(limits)
{
    if (!_thread.start([this] { run(); })) {
        std::string const subject = "the delivery of its answers";
        throw NoThreadException("The MCP server could not start: " + WorkerThread::describeNoThread(subject) + ".", subject);
    }
}

McpAnswerDelivery::~McpAnswerDelivery()
{
    stop();
}

McpAnswerDelivery::ConnectionId McpAnswerDelivery::add(int socket, std::shared_ptr<McpRequestCharge> requestCharge, bool drainsBeforeClosing)
{
    std::lock_guard lock(_mutex);
    auto id = _nextId++;
    auto& connection = _connections[id];
    connection.socket = socket;
    connection.requestCharge = std::move(requestCharge);
    connection.drainsBeforeClosing = drainsBeforeClosing;
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &KernelSendBufferBytes, sizeof(KernelSendBufferBytes));
    if (_stopping) {
        close(connection);
    }
    return id;
}

bool McpAnswerDelivery::write(ConnectionId id, std::string_view bytes)
{
    std::vector<McpAnswerText::Piece> pieces;
    try {
        pieces.emplace_back(std::make_shared<std::string const>(bytes));
    } catch (std::bad_alloc const&) {
        std::lock_guard lock(_mutex);
        if (auto iter = _connections.find(id); iter != _connections.end()) {
            close(iter->second);
        }
        return false;
    }
    return write(id, std::move(pieces));
}

bool McpAnswerDelivery::write(ConnectionId id, std::vector<McpAnswerText::Piece> pieces)
{
    size_t bytes = 0;
    for (auto const& piece : pieces) {
        bytes += piece->size();
    }
    std::unique_lock lock(_mutex);
    auto iter = _connections.find(id);
    if (iter == _connections.end() || iter->second.closed) {
        return false;
    }
    auto& connection = iter->second;
    if (bytes == 0) {
        return true;
    }
    auto const reserved = std::min(connection.reservedBytes, bytes);
    if (connection.waitingBytes + bytes > _limits.maxWaitingBytesPerConnection
        || _waitingBytes + _reservedBytes + (bytes - reserved) > _limits.maxWaitingBytes) {
        close(connection);
        return false;
    }
    connection.reservedBytes -= reserved;
    _reservedBytes -= reserved;
    // Bytes that the client has not received yet are still under way, also when the kernel holds them.
    auto const nothingToSend = connection.waitingBytes == 0;
    auto const wasIdle = nothingToSend && getUnreceivedBytes(connection.socket) == 0;
    connection.deadline = (wasIdle ? std::chrono::steady_clock::now() + _limits.baseTimeout : connection.deadline) + getAllowance(bytes);
    // The counts follow only once all pieces are in: short of memory for them, the connection is closed.
    try {
        for (auto& piece : pieces) {
            if (!piece->empty()) {
                connection.chunks.emplace_back(std::move(piece));
            }
        }
    } catch (std::bad_alloc const&) {
        close(connection);
        return false;
    }
    connection.waitingBytes += bytes;
    _waitingBytes += bytes;
    _bytesSinceMemoryReturn += bytes;
    if (!nothingToSend) {
        return true;
    }
    sendWaiting(connection);
    auto leftForThread = !connection.closed;
    lock.unlock();
    if (leftForThread) {
        _wakeEvent.wake();
    }
    return true;
}

bool McpAnswerDelivery::reserve(ConnectionId id, size_t bytes)
{
    std::lock_guard lock(_mutex);
    auto iter = _connections.find(id);
    if (iter == _connections.end() || iter->second.closed) {
        return false;
    }
    auto& connection = iter->second;
    auto const freeBytes = _limits.maxWaitingBytes - std::min(_limits.maxWaitingBytes, _waitingBytes + _reservedBytes + _limits.unreservedRoomBytes);
    if (bytes > freeBytes || connection.waitingBytes + connection.reservedBytes + bytes > _limits.maxWaitingBytesPerConnection) {
        return false;
    }
    connection.reservedBytes += bytes;
    _reservedBytes += bytes;
    return true;
}

bool McpAnswerDelivery::isOpen(ConnectionId id) const
{
    std::lock_guard lock(_mutex);
    auto iter = _connections.find(id);
    return iter != _connections.end() && !iter->second.closed;
}

McpAnswerDelivery::ClientWatch::ClientWatch(McpAnswerDelivery& delivery, ConnectionId id, std::shared_ptr<McpCallCancellation> call)
    : _delivery(delivery)
    , _id(id)
{
    _delivery.watchClient(id, std::move(call));
}

McpAnswerDelivery::ClientWatch::~ClientWatch()
{
    _delivery.endClientWatch(_id);
}

// A client that left before the call was watched shows itself now, so that the call does not start.
void McpAnswerDelivery::watchClient(ConnectionId id, std::shared_ptr<McpCallCancellation> call)
{
    {
        std::lock_guard lock(_mutex);
        auto iter = _connections.find(id);
        if (iter == _connections.end() || iter->second.clientGone) {
            call->request();
            return;
        }
        auto& connection = iter->second;
        connection.watchedCall = std::move(call);
        pollfd entry{.fd = connection.socket, .events = POLLRDHUP, .revents = 0};
        if (::poll(&entry, 1, 0) > 0 && hasClientLeft(entry.revents)) {
            reportClientGone(connection);
            return;
        }
    }
    _wakeEvent.wake();
}

void McpAnswerDelivery::endClientWatch(ConnectionId id)
{
    std::lock_guard lock(_mutex);
    if (auto iter = _connections.find(id); iter != _connections.end()) {
        iter->second.watchedCall.reset();
    }
}

void McpAnswerDelivery::reportClientGone(Connection& connection)
{
    connection.clientGone = true;
    if (connection.watchedCall) {
        connection.watchedCall->request();
    }
}

void McpAnswerDelivery::finish(ConnectionId id)
{
    auto returnMemory = false;
    {
        std::lock_guard lock(_mutex);
        auto iter = _connections.find(id);
        if (iter == _connections.end()) {
            return;
        }
        iter->second.finished = true;
        releaseReservation(iter->second);
        returnMemory = releaseFinishedConnections();
    }
    if (returnMemory) {
        FreedMemory::handBack();
    }
    _wakeEvent.wake();
}

void McpAnswerDelivery::stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wakeEvent.wake();
    _thread.join();
}

size_t McpAnswerDelivery::getWaitingBytes() const
{
    std::lock_guard lock(_mutex);
    return _waitingBytes;
}

size_t McpAnswerDelivery::getReservedBytes() const
{
    std::lock_guard lock(_mutex);
    return _reservedBytes;
}

size_t McpAnswerDelivery::getConnectionCount() const
{
    std::lock_guard lock(_mutex);
    return _connections.size();
}

void McpAnswerDelivery::run()
{
    std::vector<pollfd> entries;
    std::vector<ConnectionId> polledIds;
    // Short of memory for the turn's lists: the connections stay as they are, and their deadlines hold.
    for (auto stopping = false; !stopping;) {
        try {
            stopping = !runTurn(entries, polledIds);
        } catch (std::bad_alloc const&) {
            std::this_thread::sleep_for(PollRetryWait);
        }
    }

    std::lock_guard lock(_mutex);
    for (auto& [id, connection] : _connections) {
        close(connection);
    }
    releaseFinishedConnections();
}

bool McpAnswerDelivery::runTurn(std::vector<pollfd>& entries, std::vector<ConnectionId>& polledIds)
{
    auto wait = MaxPollWait;
    auto returnMemory = false;
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return false;
        }
        auto now = std::chrono::steady_clock::now();
        closeLateConnections(now);
        returnMemory = releaseFinishedConnections();
        entries.assign(1, pollfd{.fd = _wakeEvent.getDescriptor(), .events = POLLIN, .revents = 0});
        polledIds.clear();
        for (auto const& [id, connection] : _connections) {
            if (connection.closed || connection.drained) {
                continue;
            }
            if (connection.draining) {
                entries.push_back(pollfd{.fd = connection.socket, .events = POLLIN, .revents = 0});
                polledIds.push_back(id);
                wait = std::min(
                    wait, std::chrono::ceil<std::chrono::milliseconds>(std::max(connection.deadline - now, std::chrono::steady_clock::duration::zero())));
                continue;
            }
            auto const sending = connection.waitingBytes > 0;
            auto const receiving = !sending && getUnreceivedBytes(connection.socket) > 0;
            auto const watching = connection.watchedCall && !connection.clientGone;
            if (!sending && !receiving && !watching) {
                continue;
            }
            // Without bytes to send, only a client that is gone shows itself; the receipt is checked anew.
            auto const events = (sending ? POLLOUT : 0) | (watching ? POLLRDHUP : 0);
            entries.push_back(pollfd{.fd = connection.socket, .events = static_cast<short>(events), .revents = 0});
            polledIds.push_back(id);
            if (sending || receiving) {
                auto untilDeadline = std::chrono::ceil<std::chrono::milliseconds>(
                    std::max(connection.deadline - now, std::chrono::steady_clock::duration::zero()));
                wait = std::min({wait, untilDeadline, sending ? MaxPollWait : ReceiptCheckInterval});
            }
        }
    }
    if (returnMemory) {
        FreedMemory::handBack();
    }

    int ready = ::poll(entries.data(), entries.size(), static_cast<int>(wait.count()));
    if (ready < 0) {
        // Interrupted, or short of memory for a moment: the deadlines still hold, the next turn polls again.
        if (errno != EINTR) {
            std::this_thread::sleep_for(PollRetryWait);
        }
        return true;
    }
    if ((entries.front().revents & POLLIN) != 0) {
        _wakeEvent.takeWakeUps();
    }

    std::lock_guard lock(_mutex);
    for (size_t index = 0; index < polledIds.size(); ++index) {
        auto iter = _connections.find(polledIds[index]);
        auto revents = entries[index + 1].revents;
        if (iter == _connections.end() || iter->second.closed || revents == 0) {
            continue;
        }
        if (iter->second.draining) {
            drain(iter->second);
            continue;
        }
        if (!iter->second.clientGone && hasClientLeft(revents)) {
            reportClientGone(iter->second);
        }
        if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            close(iter->second);
        } else if ((revents & POLLOUT) != 0) {
            sendWaiting(iter->second);
        }
    }
    return true;
}

// Never waits: what the socket does not take now stays for the thread.
void McpAnswerDelivery::sendWaiting(Connection& connection)
{
    size_t sentThisTurn = 0;
    while (!connection.chunks.empty() && sentThisTurn < MaxBytesPerTurn) {
        auto const& front = *connection.chunks.front();
        auto length = std::min(front.size() - connection.frontSentBytes, MaxBytesPerTurn - sentThisTurn);
        auto sent = ::send(connection.socket, front.data() + connection.frontSentBytes, length, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                close(connection);
            }
            return;
        }
        auto sentBytes = static_cast<size_t>(sent);
        sentThisTurn += sentBytes;
        connection.frontSentBytes += sentBytes;
        connection.waitingBytes -= sentBytes;
        _waitingBytes -= sentBytes;
        if (connection.frontSentBytes == front.size()) {
            connection.chunks.pop_front();
            connection.frontSentBytes = 0;
        }
    }
}

// The socket stays open until the worker has finished, so that its number is not given to another connection
// while the worker may still ask for the peer's address. Closing it then resets the connection, so that the kernel
// drops what it still holds instead of sending it on.
void McpAnswerDelivery::close(Connection& connection)
{
    if (connection.closed) {
        return;
    }
    linger reset{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(connection.socket, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    ::shutdown(connection.socket, SHUT_RDWR);
    _waitingBytes -= connection.waitingBytes;
    connection.waitingBytes = 0;
    connection.chunks.clear();
    connection.frontSentBytes = 0;
    releaseReservation(connection);
    connection.closed = true;
    reportClientGone(connection);
}

void McpAnswerDelivery::releaseReservation(Connection& connection)
{
    _reservedBytes -= connection.reservedBytes;
    connection.reservedBytes = 0;
}

void McpAnswerDelivery::closeLateConnections(std::chrono::steady_clock::time_point now)
{
    for (auto& [id, connection] : _connections) {
        if (connection.draining) {
            connection.drained = connection.drained || now >= connection.deadline;
            continue;
        }
        if (!connection.closed && now >= connection.deadline && (connection.waitingBytes > 0 || getUnreceivedBytes(connection.socket) > 0)) {
            close(connection);
        }
    }
}

// Whether the memory is to be handed back: the last connection is gone after many bytes.
bool McpAnswerDelivery::releaseFinishedConnections()
{
    // A drain starts once the answer is received, so a drained connection is answered: its end of the stream may
    // stay unacknowledged for good where the client reset the connection before it came.
    auto isAnswered = [](Connection const& connection) {
        return connection.finished && (connection.closed || connection.drained || (connection.waitingBytes == 0 && getUnreceivedBytes(connection.socket) == 0));
    };
    auto isDraining = [](Connection const& connection) { return !connection.closed && connection.drainsBeforeClosing && !connection.drained; };
    // The cheap checks first: isAnswered asks the system for each socket.
    for (auto& [id, connection] : _connections) {
        if (!connection.draining && isDraining(connection) && isAnswered(connection)) {
            ::shutdown(connection.socket, SHUT_WR);
            connection.draining = true;
            connection.deadline = std::chrono::steady_clock::now() + DrainTimeout;
        }
    }
    auto released = std::erase_if(_connections, [&](auto const& entry) {
        auto const& connection = entry.second;
        if (isDraining(connection) || !isAnswered(connection)) {
            return false;
        }
        ::shutdown(connection.socket, SHUT_RDWR);
        ::close(connection.socket);
        return true;
    });
    if (released == 0 || !_connections.empty() || _bytesSinceMemoryReturn < MemoryReturnAfterBytes) {
        return false;
    }
    _bytesSinceMemoryReturn = 0;
    return true;
}

// Never waits; ends the drain when the client has ended or sent more than the bound.
void McpAnswerDelivery::drain(Connection& connection)
{
    char dropped[16 * 1024];
    for (size_t droppedThisTurn = 0; !connection.drained && droppedThisTurn < MaxBytesPerTurn;) {
        auto received = ::recv(connection.socket, dropped, sizeof(dropped), MSG_DONTWAIT);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        auto const droppedBytes = received > 0 ? static_cast<size_t>(received) : 0;
        droppedThisTurn += droppedBytes;
        connection.drainedBytes += droppedBytes;
        connection.drained = received <= 0 || connection.drainedBytes > MaxDrainedBytes;
    }
}

std::chrono::steady_clock::duration McpAnswerDelivery::getAllowance(size_t bytes) const
{
    auto seconds = static_cast<double>(bytes) / static_cast<double>(_limits.minBytesPerSecond);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
