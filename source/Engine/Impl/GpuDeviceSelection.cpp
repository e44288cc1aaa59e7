/*
 * Ranks the compute devices once per process and makes the winner current for each thread that
 * asks. The first caller of getDeviceInfo runs the choice under the mutex, and later callers get a
 * copy of the cached result. Since the current device belongs to a thread, selectDevice sets it
 * again from the cached index.
 */
#include "GpuDeviceSelection.h"

#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    std::mutex deviceInfoMutex;
    std::optional<DeviceInfo> cachedDeviceInfo;

    // The CPU backend has no integrated devices; a device counts as discrete unless a backend says otherwise.
    auto rankOf(GpuDeviceDesc const& desc)
    {
        bool const discrete = true;
        // Tuples compare from left to right, so memory only matters between equal capabilities.
        // The major number is scaled by 100 so that two-digit minors sort properly: 8.10 gives 810
        // and beats 8.9 with 809.
        return std::make_tuple(discrete, desc._computeCapabilityMajor * 100 + desc._computeCapabilityMinor, desc._totalMemoryBytes, desc._multiprocessorCount);
    }

    std::string architectureName(GpuDeviceDesc const& desc)
    {
        return "architecture sm_" + std::to_string(desc._computeCapabilityMajor) + std::to_string(desc._computeCapabilityMinor);
    }

    DeviceInfo selectBestDevice()
    {
        int numDevices = 0;
        checkForCudaError(GpuRuntime::getDeviceCount(&numDevices));
        if (numDevices <= 0) {
            throw std::runtime_error("No compute device found.");
        }
        auto logger = LoggingService::get();
        logger->log(LogPriority::Important, numDevices == 1 ? std::string("1 compute device found") : std::to_string(numDevices) + " compute devices found");

        int bestIndex = 0;
        GpuDeviceDesc bestDesc;
        for (int i = 0; i < numDevices; ++i) {
            GpuDeviceDesc desc;
            checkForCudaError(GpuRuntime::getDeviceDesc(&desc, i));
            logger->log(
                LogPriority::Important,
                "device " + std::to_string(i) + ": " + desc._name + " with " + architectureName(desc) + ", discrete, "
                    + std::to_string(desc._totalMemoryBytes >> 20) + " MB");
            // The first device is taken without a comparison because bestDesc is not filled yet.
            // The strict comparison keeps the lower index on a tie.
            if (i == 0 || rankOf(desc) > rankOf(bestDesc)) {
                bestIndex = i;
                bestDesc = desc;
            }
        }
        checkForCudaError(GpuRuntime::getDeviceDesc(&bestDesc, bestIndex));
        checkForCudaError(GpuRuntime::setDevice(bestIndex));
        return DeviceInfo{.index = bestIndex, .name = bestDesc._name, .uuid = bestDesc._uuid};
    }
}

DeviceInfo getDeviceInfo()
{
    std::lock_guard lock(deviceInfoMutex);
    // If the choice throws, the cache stays empty and the next call tries again.
    if (!cachedDeviceInfo) {
        cachedDeviceInfo = selectBestDevice();
    }
    return *cachedDeviceInfo;
}

void selectDevice()
{
    auto const index = getDeviceInfo().index;
    if (auto result = GpuRuntime::setDevice(index); result != GpuSuccess) {
        GpuRuntime::getLastError();
        auto message = "The compute device could not be selected. Error code: " + std::to_string(result);
        LoggingService::get()->log(LogPriority::Important, message);
        throw KivoException(message);
    }
}
