#pragma once

// The two options of kivo; every other argument is ignored. Each is matched exactly, at any position.
struct KivoArguments
{
    bool debug = false;      // "-d"
    bool noInterop = false;  // "--no-interop"

    static KivoArguments parse(int argc, char const* const* argv);
};
