#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <boost/json.hpp>

#include "Network/McpCallCancellation.h"

// How many tool calls may wait for their turn or run at once: in all, and within one session. A connection
// carries one call at a time (one request per connection, the calls of a batch one after another), so clients
// without a session, which cannot be told apart otherwise, are bounded per connection by that alone.
struct McpCallLimits
{
    size_t maxCalls;
    size_t maxCallsPerSession;
};

// The tool calls in progress by their session and JSON-RPC id, so that "notifications/cancelled" reaches the
// call it names and no call of another client that happens to use the same id. Clients without a session
// (the empty one) cannot be told apart: their calls of one id share it. A call beyond the limits is not taken
// in. Used by the request threads; the mutex guards the map and the counts.
class McpRunningCalls
{
public:
    explicit McpRunningCalls(McpCallLimits const& limits);

    // Holds the call's token while it lives; a call beyond the limits gets none and a refusal instead.
    class Registration
    {
    public:
        Registration(McpRunningCalls& calls, std::string const& sessionId, boost::json::value const& id);
        ~Registration();

        Registration(Registration const&) = delete;
        Registration& operator=(Registration const&) = delete;

        bool isAdmitted() const { return _token != nullptr; }
        // Says that the server is busy and how many calls wait; empty for an admitted call.
        std::string const& getRefusal() const { return _refusal; }
        std::shared_ptr<McpCallCancellation> const& getToken() const { return _token; }

    private:
        McpRunningCalls& _calls;
        std::string _sessionId;
        std::multimap<std::string, std::shared_ptr<McpCallCancellation>>::iterator _entry;
        std::shared_ptr<McpCallCancellation> _token;
        std::string _refusal;
    };

    // Unknown ids are ignored: the call may have finished already.
    void cancel(std::string const& sessionId, boost::json::value const& id);

    // Before calls come in: the server fits them to the memory available when it starts.
    void setLimits(McpCallLimits const& limits);
    McpCallLimits getLimits() const;
    // The calls waiting for their turn or running.
    size_t countCalls() const;

private:
    static std::string createKey(std::string const& sessionId, boost::json::value const& id);
    std::string describeRefusal(std::string const& sessionId) const;

    McpCallLimits _limits;
    mutable std::mutex _mutex;
    std::multimap<std::string, std::shared_ptr<McpCallCancellation>> _tokensById;
    std::map<std::string, size_t> _callCountBySession;  // sessions with calls only; the empty one is not counted
};
