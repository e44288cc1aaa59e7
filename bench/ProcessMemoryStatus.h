#pragma once

#include <fstream>
#include <string>

// This process's memory as the kernel reports it, for benchmarks that measure their own peaks.

// In MiB; "VmRSS" is the resident memory now, "VmHWM" its peak since the last reset.
inline double readProcessStatusMiB(std::string const& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key + ":")) {
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
        }
    }
    return 0;
}

inline void resetPeakResidentMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
