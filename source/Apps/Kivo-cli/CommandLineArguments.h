#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks kivo-cli to do; main sets the defaults and the parser fills in what was given.
struct CommandLineArguments
{
    std::string inputFile;
    std::string outputFile;
    std::optional<uint64_t> timesteps;
    std::string user;
    std::string password;
    std::string uploadName;
    std::optional<int32_t> uploadIntervalMinutes;
    bool mcp = false;
    int32_t mcpPort = 8765;
    bool debug = false;
    bool plain = false;
    bool noCountAsActive = false;
};

struct CommandLineParseResult
{
    bool failed = false;
    int exitCode = 0;  // meaningful only when failed
};
