#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include "LoggingCallBack.h"
#include "Resources.h"

// Writes every log message to the log file (by default "log.txt" in the working folder), one flushed line each, so that the file is
// complete up to the last message even when the process dies right after it. At construction the log of the previous run
// becomes the previous log beside it ("log.previous.txt"), replacing the one of the run before; a log that cannot be moved there
// is deleted, and if that or opening fails, this logger stays silent for the whole run.
class _FileLogger : public LoggingCallBack
{
public:
    explicit _FileLogger(std::filesystem::path const& logFile = Resources::LogFilename);
    ~_FileLogger() override;

    void newLogMessage(LogMessage const& message) override;

    static std::filesystem::path getPreviousLogFile(std::filesystem::path const& logFile);

private:
    std::ofstream _stream;
};
using FileLogger = std::shared_ptr<_FileLogger>;
