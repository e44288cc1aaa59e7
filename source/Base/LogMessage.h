#pragma once

#include <chrono>
#include <cstdint>
#include <string>

enum class LogPriority : int32_t
{
    Unimportant = 0,  // verbose: launch settings, memory reports and the like
    Important = 1
};

struct LogMessage
{
    std::chrono::system_clock::time_point time;
    LogPriority priority = LogPriority::Important;
    std::string message;
};
