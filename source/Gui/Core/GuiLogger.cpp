/*
 * Collects log messages from any thread in an arrivals list, which getMessages sorts into the two
 * lists it hands out. The object is registered with the logging service from construction to
 * destruction.
 */
#include "GuiLogger.h"

#include "Base/LoggingService.h"

namespace
{
    // Dropping the oldest messages only once a list holds twice the kept number keeps each append cheap.
    void keepRecent(std::vector<LogMessage>& messages)
    {
        // With a limit of N, a list grows to 2N and is cut back to the newest N when it is found
        // longer.
        if (messages.size() > 2 * LoggingService::MaxKeptMessages) {
            messages.erase(messages.begin(), messages.end() - LoggingService::MaxKeptMessages);
        }
    }
}

_GuiLogger::_GuiLogger()
{
    LoggingService::get()->registerCallBack(this);
}

_GuiLogger::~_GuiLogger()
{
    LoggingService::get()->unregisterCallBack(this);
}

void _GuiLogger::newLogMessage(LogMessage const& message)
{
    std::lock_guard lock(_arrivalsMutex);
    _arrivals.emplace_back(message);
}

std::vector<LogMessage> const& _GuiLogger::getMessages(LogPriority minPriority)
{
    std::vector<LogMessage> arrivals;
    {
        std::lock_guard lock(_arrivalsMutex);
        // Swapping keeps the lock short, so logging threads do not wait while the lists are sorted
        // and trimmed.
        arrivals.swap(_arrivals);
    }
    for (auto& message : arrivals) {
        if (message.priority == LogPriority::Important) {
            _importantMessages.emplace_back(message);
        }
        _allMessages.emplace_back(std::move(message));
    }
    keepRecent(_importantMessages);
    keepRecent(_allMessages);
    return minPriority == LogPriority::Important ? _importantMessages : _allMessages;
}
