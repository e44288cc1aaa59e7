#include "McpRunningCalls.h"

McpRunningCalls::Registration::Registration(McpRunningCalls& calls, std::string const& sessionId, boost::json::value const& id)
    : _calls(calls)
    , _token(std::make_shared<McpCallCancellation>())
{
    std::lock_guard lock(_calls._mutex);
    _entry = _calls._tokensById.emplace(createKey(sessionId, id), _token);
}

McpRunningCalls::Registration::~Registration()
{
    std::lock_guard lock(_calls._mutex);
    _calls._tokensById.erase(_entry);
}

void McpRunningCalls::cancel(std::string const& sessionId, boost::json::value const& id)
{
    std::lock_guard lock(_mutex);
    auto [begin, end] = _tokensById.equal_range(createKey(sessionId, id));
    for (auto iter = begin; iter != end; ++iter) {
        iter->second->request();
    }
}

// Session ids are visible ASCII, so the line break cannot be part of one.
std::string McpRunningCalls::createKey(std::string const& sessionId, boost::json::value const& id)
{
    return sessionId + '\n' + boost::json::serialize(id);
}
