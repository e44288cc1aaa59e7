#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <boost/json.hpp>
#include <httplib.h>

// What the GUI tests of the MCP server talk to it with: a real client over loopback HTTP, and free or taken ports.

// A listening socket on a free loopback port; kept open, the port is taken.
class TakenPort
{
public:
    TakenPort()
    {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(_socket, 1);
        socklen_t length = sizeof(address);
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~TakenPort() { close(_socket); }
    int getPort() const { return _port; }

private:
    int _socket = -1;
    int _port = 0;
};

inline int findFreePort()
{
    return TakenPort().getPort();
}

// An MCP client speaking JSON-RPC over Streamable HTTP, as agents do.
class McpClient
{
public:
    explicit McpClient(int port)
        : _client("127.0.0.1", port)
    {
        // Only a hang runs into it: long work of a busy machine may take its time.
        _client.set_read_timeout(60, 0);
    }

    boost::json::value request(std::string const& method, boost::json::object const& params, httplib::Headers const& headers = {})
    {
        boost::json::object message{{"jsonrpc", "2.0"}, {"id", ++_nextId}, {"method", method}, {"params", params}};
        auto result = _client.Post("/mcp", withAccept(headers), boost::json::serialize(message), "application/json");
        if (!result || result->status != 200) {
            return boost::json::value(result ? result->status : -1);
        }
        return boost::json::parse(result->body);
    }

    void notify(std::string const& method)
    {
        boost::json::object message{{"jsonrpc", "2.0"}, {"method", method}};
        _client.Post("/mcp", withAccept({}), boost::json::serialize(message), "application/json");
    }

    std::string callTool(std::string const& name, boost::json::object const& arguments)
    {
        auto reply = request("tools/call", {{"name", name}, {"arguments", arguments}});
        return boost::json::serialize(reply);
    }

private:
    static httplib::Headers withAccept(httplib::Headers headers)
    {
        headers.emplace("Accept", "application/json, text/event-stream");
        return headers;
    }

    httplib::Client _client;
    int _nextId = 0;
};
