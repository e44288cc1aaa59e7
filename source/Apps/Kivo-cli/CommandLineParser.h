#pragma once

#include "Apps/Kivo-cli/CommandLineArguments.h"

// Parses the options of kivo-cli with CLI11. Only the relations declared here are checked ("--mcp" excludes
// "-t", "--mcp-port" needs "--mcp" and lies in 1..65535); every other relation is main's business.
namespace CommandLineParser
{
    // Writes the given values into `arguments`. Help goes to stdout and ends with exit code 0; a parse error is
    // reported with CLI11's message on stderr and in the log and ends with exit code 1.
    CommandLineParseResult parse(int argc, char const* const* argv, CommandLineArguments& arguments);
}
