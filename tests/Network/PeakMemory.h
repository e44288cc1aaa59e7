#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// The growth of the highest resident size of the process since the start. The kernel counts resident pages per
// thread in batches, so the peak may read a few pages below the start.
class PeakMemory
{
public:
    PeakMemory()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        _start = read();
    }
    uint64_t getGrowth() const
    {
        auto peak = read();
        return peak > _start ? peak - _start : 0;
    }

private:
    static uint64_t read()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmHWM:")) {
                return std::stoull(line.substr(6)) * 1024;
            }
        }
        return 0;
    }

    uint64_t _start = 0;
};
