#pragma once

#include <httplib.h>

#include "McpAnswerDelivery.h"
#include "McpRequestFraming.h"

// One connection of the MCP endpoint as the HTTP layer reads and writes it: it reads the request that the
// reception has received whole and hands the answer to the delivery, never waiting on the socket either way,
// so a client that sends or reads slowly holds no thread. The answer reaches also a client that has shut down
// its sending side after the request, as HTTP allows. A peer that is gone, late or over the bounds of the
// delivery shows itself when a write fails. Used by the one thread that serves the connection.
class McpSocketStream : public httplib::Stream
{
public:
    McpSocketStream(socket_t socket, McpReceivedRequest request, McpAnswerDelivery& delivery, McpAnswerDelivery::ConnectionId connection);

    // Bytes of the request remain.
    bool is_readable() const override;
    // The delivery still takes bytes for the connection.
    bool is_writable() const override;

    ssize_t read(char* buffer, size_t size) override;
    ssize_t write(char const* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

    // Some of the answer has been handed to the delivery.
    bool hasWritten() const { return _written; }

private:
    socket_t _socket;
    McpReceivedRequest _request;
    McpAnswerDelivery& _delivery;
    McpAnswerDelivery::ConnectionId _connection;
    // Read so far: of the head, then of the filler, then of the tail.
    uint64_t _readBytes = 0;
    bool _written = false;
};
