/*
 * Collects the text of log messages by registering with LoggingService on construction and
 * unregistering on destruction, while one mutex guards the list against logging and querying at
 * the same time.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Base/LoggingService.h"

// Records the log messages while it exists.
class LogRecorder : public LoggingCallBack
{
public:
    LogRecorder() { LoggingService::get()->registerCallBack(this); }
    ~LogRecorder() override { LoggingService::get()->unregisterCallBack(this); }
    // Copying is ruled out because the registration refers to this object's address.
    LogRecorder(LogRecorder const&) = delete;
    LogRecorder& operator=(LogRecorder const&) = delete;

    void newLogMessage(LogMessage const& message) override
    {
        std::lock_guard lock(_mutex);
        _messages.emplace_back(message.message);
    }
    std::vector<std::string> getMessages() const
    {
        std::lock_guard lock(_mutex);
        return _messages;
    }
    bool contains(std::string const& message) const
    {
        // Searches a copy. getMessages takes the lock itself, and holding the non-recursive mutex
        // here as well would lock it twice in one thread.
        auto messages = getMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
    bool containsPart(std::string const& part) const
    {
        auto messages = getMessages();
        return std::any_of(messages.begin(), messages.end(), [&](auto const& message) { return message.find(part) != std::string::npos; });
    }
    void clear()
    {
        std::lock_guard lock(_mutex);
        _messages.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _messages;
};
