#include "McpRequestReception.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>
#include <thread>

#include "Base/KivoException.h"
#include "McpMemoryShortage.h"

namespace
{
    // Read per connection and turn, so that one fast sender does not hold up the others.
    size_t constexpr ReadChunkBytes = 64 * 1024;
    // Until the header is complete: what comes with it is held before its room is charged, so little comes.
    size_t constexpr HeaderReadChunkBytes = 4 * 1024;
    // Also the longest wait of the thread, so that a missed wake-up costs no more than this.
    auto constexpr MaxPollWait = std::chrono::milliseconds(1000);
    auto constexpr PollRetryWait = std::chrono::milliseconds(10);
    // How often a body that waits for room looks again: the memory is given back on other threads.
    auto constexpr RoomRetryInterval = std::chrono::milliseconds(10);
    auto constexpr ContinueAnswer = std::string_view("HTTP/1.1 100 Continue\r\n\r\n");

    void closeSocket(int socket)
    {
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
    }
}

McpRequestReception::McpRequestReception(
    McpReceptionLimits const& limits,
    std::shared_ptr<McpRequestMemory> memory,
    Refusals refusals,
    RequestHandler onRequest)
    : _limits(limits)
    , _memory(std::move(memory))
    , _refusals(std::move(refusals))
    , _onRequest(std::move(onRequest))
    , _readBuffer(ReadChunkBytes)
{
    if (!_thread.start([this] { run(); })) {
        std::string const subject = "the reception of its requests";
        throw NoThreadException("The MCP server could not start: " + WorkerThread::describeNoThread(subject) + ".", subject);
    }
}

McpRequestReception::~McpRequestReception()
{
    stop();
}

bool McpRequestReception::add(int socket)
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            closeSocket(socket);
            return true;
        }
        try {
            _added.push_back(socket);
        } catch (std::bad_alloc const&) {
            return false;
        }
        ++_connectionCount;
    }
    _wakeEvent.wake();
    return true;
}

void McpRequestReception::stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wakeEvent.wake();
    _thread.join();
}

size_t McpRequestReception::getConnectionCount() const
{
    return _connectionCount;
}

void McpRequestReception::releaseHandedOn()
{
    --_connectionCount;
}

void McpRequestReception::run()
{
    while (true) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                break;
            }
        }
        // Short of memory for the turn's list: the connections stay as they are, and their deadlines hold.
        try {
            runTurn();
        } catch (std::bad_alloc const&) {
            std::this_thread::sleep_for(PollRetryWait);
        }
    }

    for (auto const& arrival : _arrivals) {
        closeSocket(arrival.socket);
    }
    _arrivals.clear();
    std::lock_guard lock(_mutex);
    for (auto socket : _added) {
        closeSocket(socket);
    }
    _added.clear();
    _connectionCount = 0;
}

void McpRequestReception::runTurn()
{
    auto& entries = _pollEntries;
    takeUpAdded();

    entries.assign(1, pollfd{.fd = _wakeEvent.getDescriptor(), .events = POLLIN, .revents = 0});
    auto now = std::chrono::steady_clock::now();
    auto wait = MaxPollWait;
    // In the order of arrival: of those that wait, the earlier ones take the room first.
    for (auto& arrival : _arrivals) {
        if (arrival.stage == Stage::WaitingForRoom) {
            try {
                admitBody(arrival, now);
            } catch (std::bad_alloc const&) {
                refuseForMemory(arrival, now);
            }
        }
    }
    for (auto const& arrival : _arrivals) {
        auto waitingForRoom = arrival.stage == Stage::WaitingForRoom;
        entries.push_back(pollfd{.fd = arrival.socket, .events = static_cast<short>(waitingForRoom ? 0 : POLLIN), .revents = 0});
        auto untilDue = isSilent(arrival) ? _limits.silenceTimeout - arrival.silentFor : arrival.deadline - now;
        wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(std::max(untilDue, std::chrono::steady_clock::duration::zero())));
        if (waitingForRoom) {
            wait = std::min(wait, RoomRetryInterval);
        }
    }
    auto const pollStart = std::chrono::steady_clock::now();
    int ready = ::poll(entries.data(), entries.size(), static_cast<int>(wait.count()));
    auto const waited = std::chrono::steady_clock::now() - pollStart;
    if (ready < 0) {
        // Interrupted, or short of memory for a moment: the deadlines still hold, the next turn polls again.
        if (errno != EINTR) {
            std::this_thread::sleep_for(PollRetryWait);
        }
        ready = 0;
    }
    if ((entries.front().revents & POLLIN) != 0) {
        _wakeEvent.takeWakeUps();
    }

    now = std::chrono::steady_clock::now();
    // Reserved before any connection is read, so that the turn takes no memory of its own from here on.
    auto& waiting = _waitingArrivals;
    waiting.reserve(_arrivals.size());
    for (size_t index = 0; index < _arrivals.size(); ++index) {
        auto& arrival = _arrivals[index];
        auto const& entry = entries[index + 1];
        // A connection that is gone reports it also while it is not read; left there, poll would not wait.
        auto readable = ready > 0 && (entry.revents & (POLLHUP | POLLERR | (entry.events & POLLIN))) != 0;
        if (!readable && isSilent(arrival)) {
            arrival.silentFor += waited;
        }
        auto outcome = ReadOutcome::Waiting;
        try {
            outcome = read(arrival, readable, now);
        } catch (std::bad_alloc const&) {
            refuseForMemory(arrival, now);
        }
        switch (outcome) {
        case ReadOutcome::Waiting:
            waiting.emplace_back(std::move(arrival));
            break;
        case ReadOutcome::Whole:
        case ReadOutcome::Late: {
            auto request = arrival.framing.takeRequest();
            request.clientMayBeSending = outcome == ReadOutcome::Late || arrival.framing.isEndedEarly();
            _onRequest(arrival.socket, std::move(request), std::move(arrival.charge));
            break;
        }
        case ReadOutcome::Gone:
            closeSocket(arrival.socket);
            --_connectionCount;
            break;
        }
    }
    _arrivals.swap(waiting);
    // The connections handed on or closed give up their charges now; the room of the list stays.
    waiting.clear();
}

void McpRequestReception::takeUpAdded()
{
    std::vector<int> added;
    {
        std::lock_guard lock(_mutex);
        added.swap(_added);
    }
    auto now = std::chrono::steady_clock::now();
    for (auto socket : added) {
        try {
            Arrival arrival{
                .socket = socket,
                .framing = McpRequestFraming(_limits.maxBodyBytes, _limits.maxDiscardedBodyBytes),
                .charge = std::make_shared<McpRequestCharge>(_memory),
                .silentFor = {},
                .deadline = {},
                .stage = Stage::Receiving,
                .chargedBytes = 0,
                .drainedBytes = 0};
            arrival.deadline = getDeadline(arrival, now);
            _arrivals.emplace_back(std::move(arrival));
        } catch (std::bad_alloc const&) {
            sendMemoryRefusal(socket);
            closeSocket(socket);
            --_connectionCount;
        }
    }
}

McpRequestReception::ReadOutcome McpRequestReception::read(Arrival& arrival, bool readable, std::chrono::steady_clock::time_point now)
{
    if (readable) {
        // A request that waits for room is not read: only a client that is gone wakes it.
        if (arrival.stage == Stage::WaitingForRoom) {
            return ReadOutcome::Gone;
        }
        ssize_t received = 0;
        do {
            auto chunkBytes = arrival.framing.isHeaderComplete() ? _readBuffer.size() : HeaderReadChunkBytes;
            received = ::recv(arrival.socket, _readBuffer.data(), chunkBytes, MSG_DONTWAIT);
        } while (received < 0 && errno == EINTR);
        if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return ReadOutcome::Gone;
        }
        if (received == 0) {
            // The client shut down its sending side: what it sent is all there is; it may still wait for the answer.
            if (arrival.stage == Stage::Draining) {
                sendRefusal(arrival, now);
            }
            return arrival.stage == Stage::Receiving && arrival.framing.hasReceivedAnything() ? ReadOutcome::Whole : ReadOutcome::Gone;
        }
        if (received > 0) {
            auto outcome = receive(arrival, std::string_view(_readBuffer.data(), static_cast<size_t>(received)), now);
            if (outcome != ReadOutcome::Waiting) {
                return outcome;
            }
        }
    }
    if (isSilent(arrival)) {
        // A client that writes its request now still reads the answer: the linger reads and drops it.
        if (arrival.silentFor >= _limits.silenceTimeout) {
            ::send(arrival.socket, _refusals.noRequest.data(), _refusals.noRequest.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            linger(arrival, now);
        }
        return ReadOutcome::Waiting;
    }
    if (now < arrival.deadline) {
        return ReadOutcome::Waiting;
    }
    switch (arrival.stage) {
    case Stage::Receiving:
        return ReadOutcome::Late;
    case Stage::WaitingForRoom:
        admitBody(arrival, now);
        if (arrival.stage == Stage::WaitingForRoom) {
            refuse(arrival, now);
        }
        return ReadOutcome::Waiting;
    case Stage::Draining:
        sendRefusal(arrival, now);
        return ReadOutcome::Waiting;
    case Stage::Refused:
        break;
    }
    return ReadOutcome::Gone;
}

McpRequestReception::ReadOutcome McpRequestReception::receive(Arrival& arrival, std::string_view bytes, std::chrono::steady_clock::time_point now)
{
    if (arrival.stage == Stage::Draining) {
        arrival.drainedBytes += bytes.size();
        if (arrival.drainedBytes >= arrival.framing.getMissingBodyBytes()) {
            sendRefusal(arrival, now);
        }
        return ReadOutcome::Waiting;
    }
    if (arrival.stage == Stage::Refused) {
        arrival.drainedBytes += bytes.size();
        return arrival.drainedBytes <= _limits.maxRefusalDrainedBytes ? ReadOutcome::Waiting : ReadOutcome::Gone;
    }
    auto hadReceivedAnything = arrival.framing.hasReceivedAnything();
    auto hadHeader = arrival.framing.isHeaderComplete();
    arrival.framing.receive(bytes);
    // A header, and what came with it, is held already: counted as it is.
    if (auto keptBytes = arrival.framing.getKeptBytes(); keptBytes > arrival.chargedBytes) {
        arrival.charge->add(keptBytes - arrival.chargedBytes);
        arrival.chargedBytes = keptBytes;
    }
    if (arrival.framing.isComplete()) {
        return ReadOutcome::Whole;
    }
    if (!hadHeader && arrival.framing.isHeaderComplete()) {
        admitBody(arrival, now);
    } else if (!hadReceivedAnything) {
        arrival.deadline = getDeadline(arrival, now);
    }
    return ReadOutcome::Waiting;
}

void McpRequestReception::admitBody(Arrival& arrival, std::chrono::steady_clock::time_point now)
{
    auto mostKeptBytes = arrival.framing.getMostKeptBytes();
    auto roomBytes = mostKeptBytes > arrival.chargedBytes ? mostKeptBytes - arrival.chargedBytes : 0;
    if (!arrival.charge->tryReserve(roomBytes * _limits.bodyRoomFactor)) {
        if (arrival.stage != Stage::WaitingForRoom) {
            arrival.stage = Stage::WaitingForRoom;
            arrival.deadline = now + _limits.roomTimeout;
        }
        return;
    }
    arrival.charge->add(roomBytes);
    arrival.chargedBytes += roomBytes;
    arrival.stage = Stage::Receiving;
    arrival.framing.reserveBody();
    // The client sends the body once it has this.
    if (arrival.framing.isContinueExpected()) {
        ::send(arrival.socket, ContinueAnswer.data(), ContinueAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    arrival.deadline = getDeadline(arrival, now);
}

// A body of unknown length (chunked) is not drained: its refusal goes at once.
void McpRequestReception::refuse(Arrival& arrival, std::chrono::steady_clock::time_point now)
{
    auto missingBytes = arrival.framing.getMissingBodyBytes();
    if (missingBytes == 0) {
        sendRefusal(arrival, now);
        return;
    }
    arrival.stage = Stage::Draining;
    arrival.drainedBytes = 0;
    // The client sends the rest of its body at the rate that a body is given.
    auto bodySeconds = static_cast<double>(missingBytes) / static_cast<double>(_limits.minBodyBytesPerSecond);
    arrival.deadline = now + _limits.refusalLingerTimeout
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(bodySeconds));
}

// The refusal is small enough for the socket's buffer; shutting down the sending side tells the client that
// nothing more comes, while the connection stays open for what it still sends.
void McpRequestReception::sendRefusal(Arrival& arrival, std::chrono::steady_clock::time_point now)
{
    ::send(arrival.socket, _refusals.noRoom.data(), _refusals.noRoom.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    linger(arrival, now);
}

// Closed while the client still sends its body, the connection would be reset, and a client that writes all
// before it reads would find no answer: the linger lasts for the rest of the body at the minimum rate.
void McpRequestReception::linger(Arrival& arrival, std::chrono::steady_clock::time_point now)
{
    auto unsentSeconds = static_cast<double>(getUnsentBodyBytes(arrival)) / static_cast<double>(_limits.minBodyBytesPerSecond);
    ::shutdown(arrival.socket, SHUT_WR);
    arrival.stage = Stage::Refused;
    arrival.drainedBytes = 0;
    arrival.deadline = now + _limits.refusalLingerTimeout
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(unsentSeconds));
    // What has arrived is dropped; the charge stays until the connection is closed.
    arrival.framing.takeRequest();
}

uint64_t McpRequestReception::getUnsentBodyBytes(Arrival const& arrival)
{
    auto missingBytes = arrival.framing.getMissingBodyBytes();
    if (arrival.stage != Stage::Draining) {
        return missingBytes;
    }
    return missingBytes > arrival.drainedBytes ? missingBytes - arrival.drainedBytes : 0;
}

bool McpRequestReception::isSilent(Arrival const& arrival) const
{
    return arrival.stage == Stage::Receiving && !arrival.framing.hasReceivedAnything();
}

// What has arrived is given up at once, so that the memory it held serves the others.
void McpRequestReception::refuseForMemory(Arrival& arrival, std::chrono::steady_clock::time_point now)
{
    sendMemoryRefusal(arrival.socket);
    linger(arrival, now);
}

void McpRequestReception::sendMemoryRefusal(int socket)
{
    ::send(socket, _refusals.noMemory.data(), _refusals.noMemory.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    McpMemoryShortage::log(_refusals.noMemoryWords);
}

// Before the first byte only the silence counts. The header's deadline counts from the first byte, so that a
// client that is slow to start is not cut short; the body's from when it may be read: the end of the header, or
// when room was found for it.
std::chrono::steady_clock::time_point McpRequestReception::getDeadline(Arrival const& arrival, std::chrono::steady_clock::time_point now) const
{
    if (!arrival.framing.hasReceivedAnything()) {
        return std::chrono::steady_clock::time_point::max();
    }
    if (!arrival.framing.isHeaderComplete()) {
        return now + _limits.headerTimeout;
    }
    auto bodySeconds = static_cast<double>(arrival.framing.getBodyAllowanceBytes()) / static_cast<double>(_limits.minBodyBytesPerSecond);
    return now + _limits.bodyBaseTimeout + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(bodySeconds));
}
