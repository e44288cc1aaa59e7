#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Base/LoggingCallBack.h"

// Keeps the recent log messages that arrive after its construction, for the log window: all of them and,
// apart, the important ones (at least the last LoggingService::MaxKeptMessages of each). Messages arrive on any thread; the main thread reads the lists in place.
class _GuiLogger : public LoggingCallBack
{
public:
    _GuiLogger();
    ~_GuiLogger() override;

    _GuiLogger(_GuiLogger const&) = delete;
    _GuiLogger& operator=(_GuiLogger const&) = delete;

    void newLogMessage(LogMessage const& message) override;

    // Main thread only. Important gives the important messages, any other priority all messages.
    std::vector<LogMessage> const& getMessages(LogPriority minPriority);

private:
    // Other threads only append to the arrivals under the mutex; the lists handed out change only inside
    // getMessages on the main thread, so a reader never sees them grow underneath it.
    std::mutex _arrivalsMutex;
    std::vector<LogMessage> _arrivals;

    std::vector<LogMessage> _allMessages;
    std::vector<LogMessage> _importantMessages;
};
using GuiLogger = std::shared_ptr<_GuiLogger>;
