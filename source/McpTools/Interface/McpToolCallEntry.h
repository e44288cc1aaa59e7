#pragma once

#include <cstdint>
#include <string>

// One completed tool call as the history keeps it.
struct McpToolCallEntry
{
    int64_t time = 0;  // 100-ns ticks since 1970-01-01 UTC
    std::string toolName;
    std::string arguments;  // compact JSON, abbreviated; empty for an empty arguments object
    std::string result;     // result text, abbreviated
    bool isError = false;
};
