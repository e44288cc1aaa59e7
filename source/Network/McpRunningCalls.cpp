/*
 * Admits tool calls up to a total and a per-session limit and lets a running one be cancelled by
 * session and id. A Registration enters its call when constructed and takes it out when destroyed,
 * so its lifetime is the call's. The check against the limits and the entry share one lock, so two
 * threads cannot both take the last place.
 */
#include "McpRunningCalls.h"

#include "Base/StringHelper.h"

McpRunningCalls::McpRunningCalls(McpCallLimits const& limits)
    : _limits(limits)
{}

McpRunningCalls::Registration::Registration(McpRunningCalls& calls, std::string const& sessionId, boost::json::value const& id)
    : _calls(calls)
    , _sessionId(sessionId)
{
    std::lock_guard lock(_calls._mutex);
    _refusal = _calls.describeRefusal(sessionId);
    if (!_refusal.empty()) {
        return;
    }
    _token = std::make_shared<McpCallCancellation>();
    // Equal keys get separate entries, and a multimap iterator outlives changes to other entries,
    // so the destructor removes exactly this one.
    _entry = _calls._tokensById.emplace(createKey(sessionId, id), _token);
    if (!sessionId.empty()) {
        ++_calls._callCountBySession[sessionId];
    }
}

McpRunningCalls::Registration::~Registration()
{
    // A refused call was never entered: _entry points nowhere and must not be erased.
    if (!isAdmitted()) {
        return;
    }
    std::lock_guard lock(_calls._mutex);
    _calls._tokensById.erase(_entry);
    if (!_sessionId.empty()) {
        // Always found: the constructor counted this session, and its count goes only at zero.
        auto count = _calls._callCountBySession.find(_sessionId);
        if (--count->second == 0) {
            _calls._callCountBySession.erase(count);
        }
    }
}

void McpRunningCalls::setLimits(McpCallLimits const& limits)
{
    std::lock_guard lock(_mutex);
    _limits = limits;
}

McpCallLimits McpRunningCalls::getLimits() const
{
    std::lock_guard lock(_mutex);
    return _limits;
}

size_t McpRunningCalls::countCalls() const
{
    std::lock_guard lock(_mutex);
    return _tokensById.size();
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
    // Serializing keeps the number 7 and the string "7" apart, as the latter retains its quotes.
    return sessionId + '\n' + boost::json::serialize(id);
}

// The caller holds _mutex, which must not be locked again here. The new call is not yet counted:
// with maxCalls 8, the eighth sees 7 and passes, the ninth sees 8 and is refused.
std::string McpRunningCalls::describeRefusal(std::string const& sessionId) const
{
    auto const retry = " Send the call again once some of them have been answered.";
    if (_tokensById.size() >= _limits.maxCalls) {
        return "The server is busy with " + StringHelper::formatCount(_tokensById.size(), "call")
            + " waiting for their turn or running, the most it takes at once." + retry;
    }
    auto session = _callCountBySession.find(sessionId);
    if (session != _callCountBySession.end() && session->second >= _limits.maxCallsPerSession) {
        return "The server is busy with " + StringHelper::formatCount(session->second, "call") + " of this session waiting for their turn or running ("
            + std::to_string(_tokensById.size()) + " in all), the most it takes from one session." + retry;
    }
    return {};
}
