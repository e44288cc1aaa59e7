#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <boost/json.hpp>

#include "Network/McpCallCancellation.h"

// The tool calls in progress by their session and JSON-RPC id, so that "notifications/cancelled" reaches the
// call it names and no call of another client that happens to use the same id. Clients without a session
// (the empty one) cannot be told apart: their calls of one id share it. Used by the request threads; the
// mutex guards the map.
class McpRunningCalls
{
public:
    // Holds the call's token while it lives.
    class Registration
    {
    public:
        Registration(McpRunningCalls& calls, std::string const& sessionId, boost::json::value const& id);
        ~Registration();

        Registration(Registration const&) = delete;
        Registration& operator=(Registration const&) = delete;

        std::shared_ptr<McpCallCancellation> const& getToken() const { return _token; }

    private:
        McpRunningCalls& _calls;
        std::multimap<std::string, std::shared_ptr<McpCallCancellation>>::iterator _entry;
        std::shared_ptr<McpCallCancellation> _token;
    };

    // Unknown ids are ignored: the call may have finished already.
    void cancel(std::string const& sessionId, boost::json::value const& id);

private:
    static std::string createKey(std::string const& sessionId, boost::json::value const& id);

    std::mutex _mutex;
    std::multimap<std::string, std::shared_ptr<McpCallCancellation>> _tokensById;
};
