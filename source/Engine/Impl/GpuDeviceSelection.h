#pragma once

#include <array>
#include <cstdint>
#include <string>

// The GPU that every simulation of this process uses.
struct DeviceInfo
{
    int32_t index = 0;
    std::string name;
    std::array<uint8_t, 16> uuid = {};
};

// Chooses the GPU on first use (discrete before integrated, then compute capability, memory and
// multiprocessors; ties keep the lower index) and caches it until the process ends.
DeviceInfo getDeviceInfo();

// Makes the cached GPU current for the calling thread; every thread calls it before its first GPU work.
void selectDevice();
