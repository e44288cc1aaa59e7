#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include "LoggingCallBack.h"
#include "Resources.h"

// Writes every log message to the log file (by default "log.txt" in the working folder), one flushed line each, so that the file is
// complete up to the last message even when the process dies right after it. The file of the previous run
// is deleted at construction; if that or opening fails, this logger stays silent for the whole run.
class _FileLogger : public LoggingCallBack
{
public:
    explicit _FileLogger(std::filesystem::path const& logFile = Resources::LogFilename);
    ~_FileLogger() override;

    void newLogMessage(LogMessage const& message) override;

private:
    std::ofstream _stream;
};
using FileLogger = std::shared_ptr<_FileLogger>;
