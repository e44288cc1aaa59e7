#include "FileLogger.h"

#include <filesystem>

#include "LoggingService.h"
#include "Resources.h"

_FileLogger::_FileLogger(std::filesystem::path const& logFile)
{
    LoggingService::get()->registerCallBack(this);
    std::error_code error;
    std::filesystem::remove(logFile, error);
    if (error) {
        return;
    }
    _stream.open(logFile, std::ios::out | std::ios::app);
}

_FileLogger::~_FileLogger()
{
    LoggingService::get()->unregisterCallBack(this);
    _stream.close();
}

void _FileLogger::newLogMessage(LogMessage const& message)
{
    if (_stream.is_open()) {
        _stream << LoggingService::formatMessage(message) << "\n";
        _stream.flush();
    }
}
