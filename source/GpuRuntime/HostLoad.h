#pragma once

#include <optional>

// How busy the host is right now: its online cores and the threads that run or wait for a core, its own
// included.
struct HostLoadDesc
{
    int numCores = 0;
    int numRunnableThreads = 0;
};

// From the kernel's load figures; nothing where the host has none (no /proc).
std::optional<HostLoadDesc> readHostLoad();
