#pragma once

#include <atomic>

// Written by the program starts before other threads exist and later by the GPU worker (debug mode) and the
// rendering core (interop) while other threads read them: atomic flags, no further ordering needed.
struct GlobalSettingsImpl
{
    std::atomic<bool> debugMode = false;
    std::atomic<bool> useInterop = false;
};
