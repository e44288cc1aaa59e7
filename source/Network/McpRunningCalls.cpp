#include "McpRunningCalls.h"

McpRunningCalls::Registration::Registration(McpRunningCalls& calls, boost::json::value const& id)
    : _calls(calls)
    , _token(std::make_shared<McpCallCancellation>())
{
    std::lock_guard lock(_calls._mutex);
    _entry = _calls._tokensById.emplace(boost::json::serialize(id), _token);
}

McpRunningCalls::Registration::~Registration()
{
    std::lock_guard lock(_calls._mutex);
    _calls._tokensById.erase(_entry);
}

void McpRunningCalls::cancel(boost::json::value const& id)
{
    std::lock_guard lock(_mutex);
    auto [begin, end] = _tokensById.equal_range(boost::json::serialize(id));
    for (auto iter = begin; iter != end; ++iter) {
        iter->second->request();
    }
}
