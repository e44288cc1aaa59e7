#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "LogMessage.h"
#include "LoggingCallBack.h"

// The process-wide log hub: stamps messages, keeps all of them in memory and hands each to every listener.
// Used from every thread; one (non-recursive) mutex orders the messages and their delivery.
class LoggingService
{
public:
    static LoggingService* get();

    void log(LogPriority priority, std::string const& message);
    // All kept messages, each formatted and followed by "\n", in logging order.
    std::string getMessagesAsText();

    // A listener registered twice receives every message twice; unregistering removes all its registrations.
    void registerCallBack(LoggingCallBack* callBack);
    void unregisterCallBack(LoggingCallBack* callBack);

    // "%Y-%m-%d %H-%M-%S: message" in local time (hyphens between hours, minutes and seconds).
    static std::string formatMessage(LogMessage const& message);

private:
    LoggingService() = default;

    void deliver(LogMessage message);

    std::mutex _mutex;
    std::vector<LoggingCallBack*> _callBacks;
    std::vector<LogMessage> _messages;
    std::string _lastTimeZone;
};
