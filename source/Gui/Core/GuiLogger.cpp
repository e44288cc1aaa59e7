#include "GuiLogger.h"

#include "Base/LoggingService.h"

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
        arrivals.swap(_arrivals);
    }
    for (auto& message : arrivals) {
        if (message.priority == LogPriority::Important) {
            _importantMessages.emplace_back(message);
        }
        _allMessages.emplace_back(std::move(message));
    }
    return minPriority == LogPriority::Important ? _importantMessages : _allMessages;
}
