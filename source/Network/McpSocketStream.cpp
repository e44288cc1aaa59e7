/*
 * Serves a request already received to the HTTP layer as a stream and passes the answer on to the
 * delivery. Reads move one offset, _readBytes, through three ranges in order: the head, a filler
 * of which only the length is kept, and the tail. Writes go to the delivery under the connection's
 * id; the socket itself is asked only for its addresses.
 */
#include "McpSocketStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace
{
    // An address that is neither IPv4 nor IPv6 gives an empty ip and leaves the port as the caller
    // set it.
    void readAddress(sockaddr_storage const& address, std::string& ip, int& port)
    {
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            auto const& ipv4 = reinterpret_cast<sockaddr_in const&>(address);
            inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof(text));
            port = ntohs(ipv4.sin_port);
        } else if (address.ss_family == AF_INET6) {
            auto const& ipv6 = reinterpret_cast<sockaddr_in6 const&>(address);
            inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof(text));
            port = ntohs(ipv6.sin6_port);
        }
        ip = text;
    }
}

McpSocketStream::McpSocketStream(socket_t socket, McpReceivedRequest request, McpAnswerDelivery& delivery, McpAnswerDelivery::ConnectionId connection)
    : _socket(socket)
    , _request(std::move(request))
    , _delivery(delivery)
    , _connection(connection)
{}

bool McpSocketStream::is_readable() const
{
    return _readBytes < _request.head.size() + _request.fillerBytes + _request.tail.size();
}

bool McpSocketStream::is_writable() const
{
    return _delivery.isOpen(_connection);
}

// The end of the request reads as the end of the stream.
ssize_t McpSocketStream::read(char* buffer, size_t size)
{
    auto const fillerEnd = _request.head.size() + _request.fillerBytes;
    size_t count = 0;
    // Each call serves one range only, so a read may return less than asked before the end: with a
    // head of 100 bytes, a filler of 50 and a size of 4096, the calls return 100, then 50 spaces,
    // then the tail.
    if (_readBytes < _request.head.size()) {
        count = std::min<size_t>(size, _request.head.size() - _readBytes);
        std::memcpy(buffer, _request.head.data() + _readBytes, count);
    } else if (_readBytes < fillerEnd) {
        count = static_cast<size_t>(std::min<uint64_t>(size, fillerEnd - _readBytes));
        std::memset(buffer, ' ', count);
    } else if (_readBytes < fillerEnd + _request.tail.size()) {
        auto tailRead = static_cast<size_t>(_readBytes - fillerEnd);
        count = std::min(size, _request.tail.size() - tailRead);
        std::memcpy(buffer, _request.tail.data() + tailRead, count);
    }
    _readBytes += count;
    return static_cast<ssize_t>(count);
}

ssize_t McpSocketStream::write(char const* data, size_t size)
{
    _written = true;
    // All or nothing: the caller sees the full size or -1, never a part it would have to send
    // again.
    return _delivery.write(_connection, std::string_view(data, size)) ? static_cast<ssize_t>(size) : -1;
}

void McpSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // On failure ip and port keep what the caller passed in.
    if (::getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        readAddress(address, ip, port);
    }
}

void McpSocketStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        readAddress(address, ip, port);
    }
}

socket_t McpSocketStream::socket() const
{
    return _socket;
}
