#pragma once

#include <string>

// The options of kivo; every other argument is ignored. Each is matched exactly, at any position.
struct KivoArguments
{
    bool debug = false;      // "-d"
    bool noInterop = false;  // "--no-interop"
    bool help = false;       // "-h" or "--help": print the usage and exit

    static KivoArguments parse(int argc, char const* const* argv);

    static std::string getUsage();
};
