#include "KivoArguments.h"

#include <string_view>

KivoArguments KivoArguments::parse(int argc, char const* const* argv)
{
    KivoArguments result;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        result.debug |= argument == "-d";
        result.noInterop |= argument == "--no-interop";
    }
    return result;
}
