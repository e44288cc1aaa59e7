#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json.hpp>

#include "McpTools/Interface/McpTool.h"

namespace httplib
{
class Server;
}

// The local MCP endpoint: JSON-RPC 2.0, one message per HTTP POST on 127.0.0.1 at "/mcp". It answers
// "initialize", "ping" and "tools/list" itself and hands "tools/call" to the tool's handler. Requests are
// served on the HTTP layer's worker threads, several at a time; handleMessage reads only what was fixed at
// construction. start and stop belong to the owner's thread.
class McpServer
{
public:
    McpServer(std::string name, std::string version, std::string instructions, std::vector<McpTool> tools);
    ~McpServer();

    McpServer(McpServer const&) = delete;
    McpServer& operator=(McpServer const&) = delete;

    // Port 0 binds a free port chosen by the system. Stops a running server first.
    bool start(int port);
    void stop();
    int getPort() const;

    static std::string getUrl(int port);

    // The reply text, or none for a message that gets no reply.
    std::optional<std::string> handleMessage(std::string const& message) const;

    static bool isOriginAccepted(std::string const& origin);

private:
    boost::json::object initialize(boost::json::object const& params) const;
    boost::json::object listTools() const;
    boost::json::object callTool(boost::json::object const& params) const;
    static McpToolResult invokeTool(McpTool const& tool, boost::json::object const& arguments);

    std::string _name;
    std::string _version;
    std::string _instructions;
    std::vector<McpTool> _tools;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};
