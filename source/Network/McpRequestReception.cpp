#include "McpRequestReception.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace
{
    // Read per connection and turn, so that one fast sender does not hold up the others.
    size_t constexpr ReadChunkBytes = 64 * 1024;
    // Also the longest wait of the thread, so that a missed wake-up costs no more than this.
    auto constexpr MaxPollWait = std::chrono::milliseconds(1000);
    auto constexpr PollRetryWait = std::chrono::milliseconds(10);
    auto constexpr ContinueAnswer = std::string_view("HTTP/1.1 100 Continue\r\n\r\n");

    void closeSocket(int socket)
    {
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
    }
}

McpRequestReception::McpRequestReception(McpReceptionLimits const& limits, RequestHandler onRequest)
    : _limits(limits)
    , _onRequest(std::move(onRequest))
    , _readBuffer(ReadChunkBytes)
{
    _thread = std::thread([this] { run(); });
}

McpRequestReception::~McpRequestReception()
{
    stop();
}

void McpRequestReception::add(int socket)
{
    auto taken = false;
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _added.push_back(socket);
            ++_connectionCount;
            taken = true;
        }
    }
    if (!taken) {
        closeSocket(socket);
        return;
    }
    _wakeEvent.wake();
}

void McpRequestReception::stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wakeEvent.wake();
    if (_thread.joinable()) {
        _thread.join();
    }
}

size_t McpRequestReception::getConnectionCount() const
{
    return _connectionCount;
}

void McpRequestReception::run()
{
    std::vector<pollfd> entries;
    while (true) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                break;
            }
        }
        takeUpAdded();

        entries.assign(1, pollfd{.fd = _wakeEvent.getDescriptor(), .events = POLLIN, .revents = 0});
        auto now = std::chrono::steady_clock::now();
        auto wait = MaxPollWait;
        size_t keptBytes = 0;
        for (auto const& arrival : _arrivals) {
            keptBytes += arrival.framing.getKeptBytes();
        }
        for (auto const& arrival : _arrivals) {
            auto reading = keptBytes < _limits.maxKeptBytes || !arrival.framing.isHeaderComplete();
            entries.push_back(pollfd{.fd = arrival.socket, .events = static_cast<short>(reading ? POLLIN : 0), .revents = 0});
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(std::max(arrival.deadline - now, std::chrono::steady_clock::duration::zero())));
        }
        int ready = ::poll(entries.data(), entries.size(), static_cast<int>(wait.count()));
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
        std::vector<Arrival> waiting;
        waiting.reserve(_arrivals.size());
        for (size_t index = 0; index < _arrivals.size(); ++index) {
            auto& arrival = _arrivals[index];
            auto const& entry = entries[index + 1];
            // A connection that is gone reports it also while it is not read; left there, poll would not wait.
            auto readable = ready > 0 && (entry.revents & (POLLHUP | POLLERR | (entry.events & POLLIN))) != 0;
            switch (read(arrival, readable, now)) {
            case ReadOutcome::Waiting:
                waiting.emplace_back(std::move(arrival));
                break;
            case ReadOutcome::Whole:
                _onRequest(arrival.socket, arrival.framing.takeRequest());
                --_connectionCount;
                break;
            case ReadOutcome::Gone:
                closeSocket(arrival.socket);
                --_connectionCount;
                break;
            }
        }
        _arrivals.swap(waiting);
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

void McpRequestReception::takeUpAdded()
{
    std::vector<int> added;
    {
        std::lock_guard lock(_mutex);
        added.swap(_added);
    }
    auto now = std::chrono::steady_clock::now();
    for (auto socket : added) {
        Arrival arrival{
            .socket = socket,
            .framing = McpRequestFraming(_limits.maxBodyBytes, _limits.maxDiscardedBodyBytes),
            .acceptedAt = now,
            .deadline = {},
            .continueSent = false};
        arrival.deadline = getDeadline(arrival, now);
        _arrivals.emplace_back(std::move(arrival));
    }
}

McpRequestReception::ReadOutcome McpRequestReception::read(Arrival& arrival, bool readable, std::chrono::steady_clock::time_point now)
{
    if (readable) {
        ssize_t received = 0;
        do {
            received = ::recv(arrival.socket, _readBuffer.data(), _readBuffer.size(), MSG_DONTWAIT);
        } while (received < 0 && errno == EINTR);
        if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return ReadOutcome::Gone;
        }
        if (received == 0) {
            // The client shut down its sending side: what it sent is all there is; it may still wait for the answer.
            return arrival.framing.hasReceivedAnything() ? ReadOutcome::Whole : ReadOutcome::Gone;
        }
        if (received > 0) {
            auto hadReceivedAnything = arrival.framing.hasReceivedAnything();
            auto hadHeader = arrival.framing.isHeaderComplete();
            arrival.framing.receive(std::string_view(_readBuffer.data(), static_cast<size_t>(received)));
            if (arrival.framing.isComplete()) {
                return ReadOutcome::Whole;
            }
            if (arrival.framing.isContinueExpected() && !arrival.continueSent) {
                arrival.continueSent = true;
                ::send(arrival.socket, ContinueAnswer.data(), ContinueAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            }
            if (hadReceivedAnything != arrival.framing.hasReceivedAnything() || hadHeader != arrival.framing.isHeaderComplete()) {
                arrival.deadline = getDeadline(arrival, now);
            }
        }
    }
    if (now < arrival.deadline) {
        return ReadOutcome::Waiting;
    }
    return arrival.framing.hasReceivedAnything() ? ReadOutcome::Whole : ReadOutcome::Gone;
}

// The body's deadline counts from the end of the header, which has just arrived.
std::chrono::steady_clock::time_point McpRequestReception::getDeadline(Arrival const& arrival, std::chrono::steady_clock::time_point now) const
{
    if (!arrival.framing.hasReceivedAnything()) {
        return arrival.acceptedAt + _limits.silenceTimeout;
    }
    if (!arrival.framing.isHeaderComplete()) {
        return arrival.acceptedAt + _limits.headerTimeout;
    }
    auto bodySeconds = static_cast<double>(arrival.framing.getBodyAllowanceBytes()) / static_cast<double>(_limits.minBodyBytesPerSecond);
    return now + _limits.bodyBaseTimeout + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(bodySeconds));
}
