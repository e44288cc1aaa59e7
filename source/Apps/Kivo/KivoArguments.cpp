/*
 * Turns the command line into flags and at most one error text, without printing or ending
 * anything itself. The caller decides what to do with the result.
 */
#include "KivoArguments.h"

#include <string_view>

KivoArguments KivoArguments::parse(int argc, char const* const* argv)
{
    KivoArguments result;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "-d") {
            result.debug = true;
        } else if (argument == "--no-interop") {
            result.noInterop = true;
        } else if (argument == "-h" || argument == "--help") {
            // The first unknown argument wins and parsing goes on: "kivo foo -x -d" reports foo,
            // ignores -x and still sets debug.
            result.help = true;
        } else if (result.error.empty()) {
            // A leading dash marks a mistyped option; anything else is taken for a file name and
            // answered with the menu hint.
            result.error = argument.starts_with("-") ? "unknown option '" + std::string(argument) + "'"
                                                     : "unexpected argument '" + std::string(argument) + "': kivo opens simulation files from its menu";
        }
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
