#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "LogMessage.h"
#include "LoggingCallBack.h"

// The process-wide log hub: stamps messages, keeps the recent ones in memory and hands each to every
// listener. Used from every thread; one (non-recursive) mutex orders the messages and their delivery.
// A long-running server logs without end, and a message may echo a client's argument of megabytes: each
// message is cut to MaxMessageBytes, and only the last MaxKeptMessages are kept, the first of them always the
// line that says the time zone of the times after it.
class LoggingService
{
public:
    static constexpr size_t MaxMessageBytes = 16 * 1024;
    static constexpr size_t MaxKeptMessages = 5000;

    static LoggingService* get();

    void log(LogPriority priority, std::string const& message);
    // The kept messages, each formatted and followed by "\n", in logging order.
    std::string getMessagesAsText();

    // A listener registered twice receives every message twice; unregistering removes all its registrations.
    void registerCallBack(LoggingCallBack* callBack);
    void unregisterCallBack(LoggingCallBack* callBack);

    // "%Y-%m-%d %H-%M-%S: message" in local time (hyphens between hours, minutes and seconds).
    static std::string formatMessage(LogMessage const& message);

private:
    LoggingService() = default;

    void deliver(LogMessage message);
    void dropOldestMessage();

    std::mutex _mutex;
    std::vector<LoggingCallBack*> _callBacks;
    std::deque<LogMessage> _messages;
    std::string _lastTimeZone;
};
