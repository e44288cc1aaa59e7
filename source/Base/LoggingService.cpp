#include "LoggingService.h"

#include <algorithm>
#include <ctime>

#include "StringHelper.h"

namespace
{
    std::tm toLocalTime(std::chrono::system_clock::time_point const& time)
    {
        auto seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
        std::tm local{};
        localtime_r(&seconds, &local);
        return local;
    }

    auto const TimeZoneLinePrefix = "log timezone is ";

    bool isTimeZoneLine(LogMessage const& message)
    {
        return message.message.starts_with(TimeZoneLinePrefix);
    }

    std::string formatLocalTime(std::tm const& local, char const* format)
    {
        char buffer[64];
        auto length = std::strftime(buffer, sizeof(buffer), format, &local);
        return std::string(buffer, length);
    }
}

LoggingService* LoggingService::get()
{
    static LoggingService instance;
    return &instance;
}

void LoggingService::log(LogPriority priority, std::string const& message)
{
    std::lock_guard lock(_mutex);
    auto now = std::chrono::system_clock::now();
    auto timeZone = formatLocalTime(toLocalTime(now), "%z");
    // A new offset (always for the first message, then e.g. at a daylight-saving switch) gets its own line,
    // so that the local times of the log can be read back unambiguously.
    if (timeZone != _lastTimeZone) {
        _lastTimeZone = timeZone;
        deliver(LogMessage{now, LogPriority::Important, TimeZoneLinePrefix + timeZone});
    }
    deliver(LogMessage{now, priority, StringHelper::truncate(message, MaxMessageBytes, 0)});
}

void LoggingService::deliver(LogMessage message)
{
    _messages.emplace_back(std::move(message));
    if (_messages.size() > MaxKeptMessages) {
        dropOldestMessage();
    }
    for (auto const& callBack : _callBacks) {
        callBack->newLogMessage(_messages.back());
    }
}

// The first kept message is always the time zone line of the times after it, so that the kept text can be read
// back unambiguously also once its start is gone: the oldest message after it goes, and a newer zone line takes
// its place.
void LoggingService::dropOldestMessage()
{
    auto oldest = _messages.begin() + 1;
    if (isTimeZoneLine(*oldest)) {
        _messages.front() = std::move(*oldest);
    }
    _messages.erase(oldest);
}

std::string LoggingService::getMessagesAsText()
{
    std::lock_guard lock(_mutex);
    std::string result;
    for (auto const& message : _messages) {
        result += formatMessage(message);
        result += "\n";
    }
    return result;
}

void LoggingService::registerCallBack(LoggingCallBack* callBack)
{
    std::lock_guard lock(_mutex);
    _callBacks.emplace_back(callBack);
}

void LoggingService::unregisterCallBack(LoggingCallBack* callBack)
{
    std::lock_guard lock(_mutex);
    std::erase(_callBacks, callBack);
}

std::string LoggingService::formatMessage(LogMessage const& message)
{
    return formatLocalTime(toLocalTime(message.time), "%Y-%m-%d %H-%M-%S") + ": " + message.message;
}
