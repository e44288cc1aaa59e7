#pragma once

#include <array>
#include <chrono>

#include <httplib.h>

// One connection of the MCP endpoint as the HTTP layer reads and writes it. Unlike the layer's own stream it
// takes a socket whose peer has shut down only its sending side for a live one: a client may send its whole
// request, half-close and still wait for the answer, as HTTP allows. A peer that is gone shows itself when a
// write fails. Used by the one thread that serves the connection.
class McpSocketStream : public httplib::Stream
{
public:
    McpSocketStream(socket_t socket, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout);

    // Data or the end of the client's sending side within the read time-out.
    bool is_readable() const override;
    // Room to write within the write time-out.
    bool is_writable() const override;

    ssize_t read(char* buffer, size_t size) override;
    ssize_t write(char const* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

private:
    ssize_t receive(char* buffer, size_t size);

    socket_t _socket;
    std::chrono::microseconds _readTimeout;
    std::chrono::microseconds _writeTimeout;
    // The HTTP layer reads the header byte by byte: it comes from here, not from a system call per byte.
    std::array<char, 4096> _readBuffer{};
    size_t _readBufferStart = 0;
    size_t _readBufferEnd = 0;
};
