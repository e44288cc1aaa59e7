#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json.hpp>

#include "McpRunningCalls.h"
#include "McpTools/Interface/McpTool.h"

namespace httplib
{
    class Server;
}

// The local MCP endpoint: JSON-RPC 2.0 over Streamable HTTP without sessions or event streams, one POST per
// message (or per batch where the protocol version allows batches) on 127.0.0.1 at "/mcp". It answers
// "initialize", "ping" and "tools/list" itself, hands "tools/call" to the tool's handler and passes
// "notifications/cancelled" on to the call it names. Requests are served on threads of their own, several at
// a time; apart from the calls in progress (guarded by their own lock) handleMessage reads only what was fixed
// at construction. start and stop belong to the owner's thread.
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

    // The reply text, or none for a message that gets no reply; as a POST without a protocol-version header.
    std::optional<std::string> handleMessage(std::string const& message) const;

    static bool isOriginAccepted(std::string const& origin);

private:
    struct PostReply
    {
        int status = 200;
        std::optional<std::string> body;
    };
    struct MessageReply
    {
        std::optional<boost::json::object> reply;
        bool invalid = false;  // not a JSON-RPC message at all: the HTTP answer is 400
    };

    PostReply handlePost(std::string const& body, std::string const& protocolVersion) const;
    PostReply handleBatch(boost::json::array const& messages) const;
    MessageReply handleSingleMessage(boost::json::value const& message, bool inBatch) const;
    boost::json::object dispatch(std::string const& method, boost::json::object const& params, boost::json::value const& id) const;

    boost::json::object initialize(boost::json::object const& params) const;
    boost::json::object listTools() const;
    boost::json::object callTool(boost::json::object const& params, boost::json::value const& id) const;
    static McpToolResult invokeTool(McpTool const& tool, boost::json::object const& arguments, std::shared_ptr<McpCallCancellation> const& cancellation);

    std::string _name;
    std::string _version;
    std::string _instructions;
    std::vector<McpTool> _tools;
    mutable McpRunningCalls _runningCalls;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};
