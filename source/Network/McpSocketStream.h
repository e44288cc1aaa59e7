#pragma once

#include <chrono>

#include <httplib.h>

#include "McpRequestFraming.h"

// One connection of the MCP endpoint as the HTTP layer reads and writes it: it reads the request that the
// reception has received whole and never waits on the socket to read, so a client that sends slowly holds no
// thread; it writes the answer to the socket, also when the client has shut down its sending side after the
// request, as HTTP allows. A peer that is gone shows itself when a write fails. Used by the one thread that
// serves the connection.
class McpSocketStream : public httplib::Stream
{
public:
    McpSocketStream(socket_t socket, McpReceivedRequest request, std::chrono::microseconds writeTimeout);

    // Bytes of the request remain.
    bool is_readable() const override;
    // Room to write within the write time-out.
    bool is_writable() const override;

    ssize_t read(char* buffer, size_t size) override;
    ssize_t write(char const* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

private:
    socket_t _socket;
    McpReceivedRequest _request;
    std::chrono::microseconds _writeTimeout;
    // Read so far: of the head, then of the filler, then of the tail.
    uint64_t _readBytes = 0;
};
