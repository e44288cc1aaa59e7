#pragma once

#include <cstdint>

#include "GpuRuntime/GpuRuntime.h"

// The device keeps what it holds now and gives nothing more until the object goes, as a GPU that is full: every
// growth of the engine's arrays or transfer buffers is refused meanwhile.
class DeviceThatCannotGrow
{
public:
    DeviceThatCannotGrow()
    {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
        GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes);
        GpuRuntime::testOnly_setMemoryCapacity(totalBytes - freeBytes);
    }
    ~DeviceThatCannotGrow() { GpuRuntime::testOnly_setMemoryCapacity(0); }

    DeviceThatCannotGrow(DeviceThatCannotGrow const&) = delete;
    DeviceThatCannotGrow& operator=(DeviceThatCannotGrow const&) = delete;
};

// The device keeps what it holds now and gets 1 MiB more, until GpuRuntime::testOnly_setMemoryCapacity(0): the next
// growth of a world's arrays finds no memory.
inline void limitDeviceMemoryToWhatIsHeld()
{
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes);
    GpuRuntime::testOnly_setMemoryCapacity(totalBytes - freeBytes + (1 << 20));
}
