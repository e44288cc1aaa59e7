#include "KivoArguments.h"

#include <string_view>

KivoArguments KivoArguments::parse(int argc, char const* const* argv)
{
    KivoArguments result;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        result.debug |= argument == "-d";
        result.noInterop |= argument == "--no-interop";
        result.help |= argument == "-h" || argument == "--help";
    }
    return result;
}

std::string KivoArguments::getUsage()
{
    return "Usage: kivo [-d] [--no-interop]\n"
           "Starts the graphical program of KIVO.\n"
           "\n"
           "  -d            debug mode: writes profile.txt and trace.txt into the working folder\n"
           "  --no-interop  hands the rendering data over through host memory instead of sharing it with Vulkan\n"
           "  -h, --help    prints this text and exits\n";
}
