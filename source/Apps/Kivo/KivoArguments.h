#pragma once

#include <string>

// The options of kivo. Each is matched exactly, at any position; any other argument makes the command line
// invalid, so that a mistyped option or a file name given in the hope that it opens is not silently ignored.
struct KivoArguments
{
    bool debug = false;      // "-d"
    bool noInterop = false;  // "--no-interop"
    bool help = false;       // "-h" or "--help": print the usage and exit
    std::string error;       // not empty when the command line holds an argument kivo does not take

    static KivoArguments parse(int argc, char const* const* argv);

    static std::string getUsage();
};
