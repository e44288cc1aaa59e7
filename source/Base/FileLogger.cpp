#include "FileLogger.h"

#include <filesystem>

#include "LoggingService.h"
#include "Resources.h"

namespace
{
    // Returns whether the log file is gone, so that this run's lines are not appended to an earlier run's. Only a
    // file is kept as the previous log: a folder of that name is not a log.
    bool moveAsidePreviousLog(std::filesystem::path const& logFile)
    {
        std::error_code error;
        auto const status = std::filesystem::symlink_status(logFile, error);
        if (!std::filesystem::exists(status)) {
            return true;
        }
        if (!std::filesystem::is_directory(status)) {
            std::filesystem::rename(logFile, _FileLogger::getPreviousLogFile(logFile), error);
            if (!error) {
                return true;
            }
        }
        std::filesystem::remove(logFile, error);
        return !error;
    }
}

_FileLogger::_FileLogger(std::filesystem::path const& logFile)
{
    LoggingService::get()->registerCallBack(this);
    if (!moveAsidePreviousLog(logFile)) {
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

std::filesystem::path _FileLogger::getPreviousLogFile(std::filesystem::path const& logFile)
{
    auto name = logFile.stem();
    name += ".previous";
    name += logFile.extension();
    return logFile.parent_path() / name;
}
