/*
 * Keeps a tally of the memory charged for a load and refuses charges that outgrow it.
 * LoadBudgetScope sets the limits, a pointer to the running count of data bytes read and an
 * allowance derived from the available memory; chargeLoadMemory tests each request against both
 * that allowance and an amount that grows with the data. The state is thread_local, so the charges
 * must come from the thread that opened the scope.
 */
#include "LoadBudget.h"

#include <algorithm>

#include "Base/AvailableMemory.h"

namespace cereal
{
    namespace
    {
        // Stands for unknown available memory, so that the check needs no special case.
        constexpr uint64_t NoMachineLimit = UINT64_MAX;

        thread_local LoadLimits currentLimits = SimulationLoadLimits;
        // Refers to the caller's counter, which must outlive the scope because each charge reads
        // its current value.
        thread_local uint64_t const* currentDataBytesRead = nullptr;
        thread_local uint64_t chargedBytes = 0;
        thread_local uint64_t machineAllowance = NoMachineLimit;

        uint64_t getAllowedBytes()
        {
            // Only data read so far counts, so the allowance grows during a load. Without a scope
            // just the fixed part remains.
            auto const dataBytes = currentDataBytesRead ? std::min(*currentDataBytesRead, currentLimits.maxDataBytes) : 0;
            return DescriptionBytesWithoutData + DescriptionBytesPerDataByte * dataBytes;
        }
    }

    LoadBudgetScope::LoadBudgetScope(LoadLimits const& limits, uint64_t const& dataBytesRead)
        : LoadBudgetScope(limits, dataBytesRead, readAvailableMemory())
    {}

    LoadBudgetScope::LoadBudgetScope(LoadLimits const& limits, uint64_t const& dataBytesRead, std::optional<uint64_t> const& availableBytes)
    {
        currentLimits = limits;
        currentDataBytesRead = &dataBytesRead;
        chargedBytes = 0;
        machineAllowance = availableBytes ? getMachineAllowance(*availableBytes) : NoMachineLimit;
    }

    // Returns to the defaults, not to the values of an enclosing scope, so scopes on one thread
    // must not be nested.
    LoadBudgetScope::~LoadBudgetScope()
    {
        currentLimits = SimulationLoadLimits;
        currentDataBytesRead = nullptr;
        chargedBytes = 0;
        machineAllowance = NoMachineLimit;
    }

    void chargeLoadMemory(uint64_t count, uint64_t bytesEach)
    {
        // Divides instead of multiplying, so a huge count cannot overflow. With 100 bytes left and
        // 30 bytes each, 3 records pass and 4 are refused; records of 0 bytes always pass.
        auto const exceeds = [&](uint64_t limit) { return bytesEach != 0 && count > (limit > chargedBytes ? limit - chargedBytes : 0) / bytesEach; };
        if (exceeds(machineAllowance)) {
            throw LoadMemoryShortage();
        }
        auto const allowed = getAllowedBytes();
        if (exceeds(allowed)) {
            auto const dataBytes = currentDataBytesRead ? *currentDataBytesRead : 0;
            throw LoadLimitExceeded(
                "The descriptions would need more than " + std::to_string(allowed / MiB) + " MiB of memory for " + std::to_string(dataBytes / 1024)
                + " KiB of data, the limit for " + currentLimits.subject + " (" + std::to_string(DescriptionBytesWithoutData / MiB) + " MiB plus "
                + std::to_string(DescriptionBytesPerDataByte) + " bytes per byte of data, at most "
                + std::to_string(currentLimits.getMaxDescriptionBytes() / MiB) + " MiB).");
        }
        // Reached only after both checks, so a refused request leaves the tally unchanged and the
        // sum stays within both limits.
        chargedBytes += count * bytesEach;
    }

    uint64_t getUnreadDataAllowance()
    {
        auto const dataBytes = currentDataBytesRead ? *currentDataBytesRead : 0;
        // Ends at 0 instead of wrapping around once the limit is reached.
        return currentLimits.maxDataBytes > dataBytes ? currentLimits.maxDataBytes - dataBytes : 0;
    }

    void checkDataClaim(uint64_t bytes)
    {
        if (bytes > currentLimits.maxDataBytes) {
            throw LoadLimitExceeded(describeDataLimit(currentLimits));
        }
    }

    uint64_t getChargedLoadMemory()
    {
        return chargedBytes;
    }

    void releaseLoadMemory(uint64_t bytes)
    {
        // Releasing more than was charged stops at 0, as an unsigned wrap would make later charges
        // fail.
        chargedBytes -= std::min(bytes, chargedBytes);
    }

    std::optional<std::string> describeOversizedData(LoadLimits const& limits, uint64_t dataBytes)
    {
        if (dataBytes <= limits.maxDataBytes) {
            return std::nullopt;
        }
        // Whole MiB rounded up, so that the size said is never within the limit said.
        auto const dataMiB = (dataBytes + MiB - 1) / MiB;
        return "The data of " + std::string(limits.subject) + " would take " + std::to_string(dataMiB) + " MiB, more than the "
            + std::to_string(limits.maxDataBytes / MiB) + " MiB that a file may hold so that opening it takes at most "
            + std::to_string(limits.getMaxDescriptionBytes() / MiB) + " MiB of memory.";
    }

    void checkWrittenDataFits(LoadLimits const& limits, uint64_t dataBytes)
    {
        if (auto oversized = describeOversizedData(limits, dataBytes)) {
            throw std::runtime_error(*oversized + " Nothing was written; make it smaller to save it.");
        }
    }

    std::string describeDataLimit(LoadLimits const& limits)
    {
        return "The data expands to more than " + std::to_string(limits.maxDataBytes / MiB) + " MiB, the limit for " + limits.subject + ".";
    }
}
