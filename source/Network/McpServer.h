#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "McpAnswerText.h"
#include "McpRunningCalls.h"
#include "McpThreadStack.h"
#include "Network/McpTool.h"

class McpAnswerDelivery;
class McpRequestCharge;

// How much the endpoint holds for its clients at once.
struct McpLoadLimits
{
    // Open connections: from accepting them until their answers have been received. Fewer where the limit of
    // open files leaves fewer.
    size_t maxConnections;
    // Bytes of large answers that wait for their clients, counted for each connection even where answers share
    // them. Small answers, one for each connection at most, come on top, so that they always find room.
    size_t maxWaitingAnswerBytes;
    // The memory of the requests, from their first byte until their answers have left: what has arrived, the
    // body read from it and its parsed form. Less where the machine has less memory available. A quarter of a
    // gigabyte: sixteen of the largest bodies, or one or two with their parsed forms, while the requests that
    // agents send in normal use take kilobytes.
    size_t maxRequestBytes = 256 * 1024 * 1024;
};

namespace httplib
{
    class Server;
    struct Response;
}

// The local MCP endpoint: JSON-RPC 2.0 over Streamable HTTP, one POST per message (or per batch where the
// protocol version allows batches) on 127.0.0.1 at "/mcp". It answers "initialize", "ping" and "tools/list"
// itself, hands "tools/call" to the tool's handler and passes "notifications/cancelled" on to the call it
// names within the sender's session. A tool call that asks for progress is answered as an event stream that
// carries the progress notifications before the reply; everything else gets one JSON text.
// The tool list is written once: it does not change while the server runs, and every list answered shares its
// bytes. Sessions hold no state on the server: "initialize" hands out a random session id, and the id a request
// carries only groups it with the calls it may cancel, so no client can cancel another's call by its id.
// Each request is read whole on one reception thread for all connections, under a deadline, then served on a
// thread of its own, several at a time, and its answer is sent on one delivery thread for all connections,
// also under a deadline. A tool call is cancelled when its client leaves, and one whose client has left is not
// run; calls beyond the limits are refused as busy, except those of tools answered at once. A connection beyond
// the load limits, or a large answer that does not fit beside those that wait for their clients, is refused at
// once as busy with HTTP status 503, so that what the server holds for slow clients stays bounded and small
// answers always find room; small requests are served ahead of large ones. The memory of the requests, from
// their first byte until their answers have left, is bounded too: a request beyond it is refused as busy with
// a 503 that its client reads, while small requests keep room of their own; a large request that finds no
// other large one under way is never refused, so that one of the largest size the server takes runs. All these
// bounds shrink where the memory available at start, or a limit of the address space, leaves less than they
// take (McpLoadBudget), and a thread or an allocation that fails on the way of a request refuses that request
// alone as busy, in words about memory, which the log repeats (McpMemoryShortage). Apart
// from the calls in progress (guarded by their own lock) handleMessage reads only what was fixed at
// construction. start and stop belong to the owner's thread.
class McpServer
{
public:
    // The answer to a batch stays below twice this, which still fits what the delivery holds for a connection.
    static size_t constexpr DefaultMaxBatchAnswerBytes = 96 * 1024 * 1024;
    // Tool calls that wait for their turn or run. A hundred agents with a call each under way find room, as
    // many as have been seen side by side; a call beyond this would wait behind minutes of the main loop's
    // work when the calls are heavy (a 2,048 x 2,048 screenshot takes two seconds), so it is refused at once.
    // One session takes a quarter at most: an agent that sends all its calls at once leaves room to others.
    static McpCallLimits constexpr DefaultCallLimits{.maxCalls = 128, .maxCallsPerSession = 32};
    // Ten times as many connections as agents have been seen side by side, each with its request and answer.
    // The large answers that wait take at most half a gigabyte: five large screenshots for each of a hundred
    // agents.
    static McpLoadLimits constexpr DefaultLoadLimits{.maxConnections = 1024, .maxWaitingAnswerBytes = 512 * 1024 * 1024};

    McpServer(
        std::string name,
        std::string version,
        std::string instructions,
        std::vector<McpTool> tools,
        size_t maxBatchAnswerBytes = DefaultMaxBatchAnswerBytes,
        McpCallLimits const& callLimits = DefaultCallLimits,
        McpLoadLimits const& loadLimits = DefaultLoadLimits);
    ~McpServer();

    McpServer(McpServer const&) = delete;
    McpServer& operator=(McpServer const&) = delete;

    // Port 0 binds a free port chosen by the system. Stops a running server first.
    bool start(int port);
    // Why the last start failed, in words that follow "could not be started because"; empty after a success.
    std::string const& getStartFailure() const { return _startFailure; }
    void stop();
    int getPort() const;

    static std::string getUrl(int port);

    // The reply text, or none for a message that gets no reply; as a POST without a protocol-version header.
    std::optional<std::string> handleMessage(std::string const& message) const;

    static bool isOriginAccepted(std::string const& origin);
    // The Host header of a request: a loopback name or address in any case, so that a page whose name was
    // rebound to 127.0.0.1 reaches nothing even without an Origin header.
    static bool isHostAccepted(std::string const& host);

    // A JSON-RPC error without an id for a request that the server does not take.
    static std::string createInvalidRequestReply(std::string const& message);
    // The whole HTTP answer with the status ("408 Request Timeout") around a reply, for a connection that the
    // HTTP layer does not serve.
    static std::string createErrorAnswer(std::string const& status, std::string const& reply);

private:
    // What a message needs to know about the HTTP request that carried it.
    struct RequestContext
    {
        std::string protocolVersion;
        std::string sessionId;  // empty without a session
        // Writes a notification into the reply's event stream; empty when the reply is one JSON text.
        std::function<void(boost::json::object const&)> sendNotification;
        // The connection that carried the request, whose client's leaving ends its calls; none for a message
        // handed in directly.
        McpAnswerDelivery* delivery = nullptr;
        uint64_t connection = 0;
        // What the request holds of the memory of the requests, its parsed form included; none for a message
        // handed in directly.
        std::shared_ptr<McpRequestCharge> requestCharge;
        // Served where no thread of its own could be had: a tool call that would wait for the main loop is refused.
        bool withoutThread = false;
        // The texts of the request's numbers beyond the doubles (ExactJsonParser), for the refusal of a tool call
        // that gives one.
        std::shared_ptr<std::vector<std::string> const> outOfRangeNumbers;
    };
    struct PostReply
    {
        int status = 200;
        std::optional<McpAnswerText> body;
        bool startsSession = false;  // the answer to a successful "initialize"
    };
    struct MessageReply
    {
        std::optional<McpAnswerText> reply;
        bool invalid = false;  // not a JSON-RPC message at all: the HTTP answer is 400
        bool startsSession = false;
    };

    void handleHttpPost(std::string body, RequestContext context, bool acceptsEventStream, httplib::Response& response) const;
    // The response says that the request does not fit beside the others in the memory of the requests.
    static void refuseForRequestMemory(McpRequestCharge const& charge, httplib::Response& response);
    // Whether the delivery takes the answer; otherwise the response says that the server is busy.
    bool admitAnswer(McpAnswerText const& answer, RequestContext const& context, httplib::Response& response) const;
    void streamReply(boost::json::value message, RequestContext context, httplib::Response& response) const;
    PostReply handlePost(std::optional<boost::json::value> const& parsed, RequestContext const& context) const;
    PostReply handleBatch(boost::json::array const& messages, RequestContext const& context) const;
    // A request is answered with the refusal, where one is given, instead of being run.
    MessageReply handleSingleMessage(
        boost::json::value const& message,
        bool inBatch,
        RequestContext const& context,
        std::optional<std::string> const& refusal = std::nullopt) const;
    // The text of the request's result.
    McpAnswerText dispatch(std::string const& method, boost::json::object const& params, boost::json::value const& id, RequestContext const& context) const;

    // With a charge, the parsing and the parsed form are counted on it: std::bad_alloc where they do not fit.
    // The texts of its numbers beyond the doubles go into outOfRangeNumbers.
    static std::optional<boost::json::value>
    parseMessage(std::string const& body, std::shared_ptr<McpRequestCharge> const& charge, std::vector<std::string>& outOfRangeNumbers);
    static bool asksForProgress(boost::json::value const& message);
    static std::string serializeReply(boost::json::value reply);
    static McpAnswerText createResultReply(boost::json::value const& id, McpAnswerText result);
    // A JSON-RPC error without an id that says the server is busy.
    static std::string createBusyReply(std::string const& message);
    // The same as the whole HTTP answer with status 503, for a connection that the HTTP layer does not serve.
    static std::string createBusyAnswer(std::string const& message);

    boost::json::object initialize(boost::json::object const& params) const;
    boost::json::object listTools() const;
    boost::json::object callTool(boost::json::object const& params, boost::json::value const& id, RequestContext const& context) const;
    static McpToolResult invokeTool(
        McpTool const& tool,
        boost::json::object const& arguments,
        std::shared_ptr<McpCallCancellation> const& cancellation,
        std::vector<std::string> const& outOfRangeNumbers);
    static boost::json::object createCallResult(McpToolResult const& toolResult);

    std::string _name;
    std::string _version;
    std::string _instructions;
    std::vector<McpTool> _tools;
    McpAnswerText::Piece _toolList;  // the result of "tools/list"
    size_t _maxBatchAnswerBytes;
    // The bounds wanted; start fits them to the memory available.
    McpCallLimits _callLimits;
    McpLoadLimits _loadLimits;
    McpLoadLimits _servedLoadLimits;  // as fitted by the last start
    mutable McpRunningCalls _runningCalls;
    std::unique_ptr<httplib::Server> _server;
    WorkerThread _thread{McpThreadStack::Bytes};
    int _port = 0;
    std::string _startFailure;
};
