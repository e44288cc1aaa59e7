#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// A client that writes raw bytes: for requests that a well-behaved HTTP client never sends.
class RawConnection
{
public:
    // A receive buffer of some bytes keeps what the server sends in its own buffers.
    explicit RawConnection(int port, std::optional<int> receiveBufferBytes = std::nullopt)
        : _socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        timeval timeout{.tv_sec = 3, .tv_usec = 0};
        setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        if (receiveBufferBytes) {
            setsockopt(_socket, SOL_SOCKET, SO_RCVBUF, &*receiveBufferBytes, sizeof(*receiveBufferBytes));
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection()
    {
        if (_socket >= 0) {
            ::close(_socket);
        }
    }

    RawConnection(RawConnection const&) = delete;
    RawConnection& operator=(RawConnection const&) = delete;

    bool send(std::string const& bytes)
    {
        return _connected && ::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Says that nothing more comes, while the connection stays open for the answer.
    void shutDownSending() { ::shutdown(_socket, SHUT_WR); }

    // The bytes and the end of sending in one segment, so that the server learns of both at once.
    bool sendWithEnd(std::string const& bytes)
    {
        auto sent = _connected && ::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_MORE) == static_cast<ssize_t>(bytes.size());
        shutDownSending();
        return sent;
    }

    // Leaves as a client leaves: closes the connection, shuts down only its sending side, or resets it.
    enum class Leaving
    {
        Close,
        HalfClose,
        Reset
    };
    void leave(Leaving leaving)
    {
        if (leaving == Leaving::HalfClose) {
            shutDownSending();
            return;
        }
        if (leaving == Leaving::Reset) {
            linger reset{.l_onoff = 1, .l_linger = 0};
            setsockopt(_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        }
        ::close(_socket);
        _socket = -1;
    }

    // Everything until the server closes the connection or 3 s pass.
    std::string receive()
    {
        std::string result;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::recv(_socket, buffer, sizeof(buffer), 0)) > 0) {
            result.append(buffer, static_cast<size_t>(count));
        }
        _closedByServer = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return result;
    }

    // The first bytes that arrive, up to the count, within the time-out.
    std::string receiveStart(size_t count, std::chrono::milliseconds timeout)
    {
        timeval wait{.tv_sec = timeout.count() / 1000, .tv_usec = timeout.count() % 1000 * 1000};
        setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        std::string result(count, '\0');
        auto received = ::recv(_socket, result.data(), count, MSG_WAITALL);
        result.resize(received > 0 ? static_cast<size_t>(received) : 0);
        return result;
    }

    // Whether the last receive ended because the server closed the connection, not by the time-out.
    bool isClosedByServer() const { return _closedByServer; }

    // Whether the server has closed or reset the connection by now; nothing that waits is read.
    bool hasServerEnded() const
    {
        pollfd entry{.fd = _socket, .events = POLLRDHUP, .revents = 0};
        return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

private:
    int _socket;
    bool _connected = false;
    bool _closedByServer = false;
};

inline std::string postHeader(std::string const& contentLength)
{
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " + contentLength + "\r\n\r\n";
}
