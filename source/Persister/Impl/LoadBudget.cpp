#include "LoadBudget.h"

namespace cereal
{
    namespace
    {
        thread_local LoadLimits currentLimits = SimulationLoadLimits;
        thread_local uint64_t chargedBytes = 0;
    }

    void beginLoad(LoadLimits const& limits)
    {
        currentLimits = limits;
        chargedBytes = 0;
    }

    void chargeLoadMemory(uint64_t count, uint64_t bytesEach)
    {
        auto const available = currentLimits.maxDescriptionBytes - chargedBytes;
        auto const bytes = count * bytesEach;
        if (bytesEach != 0 && (count > available / bytesEach || bytes > available)) {
            throw LoadLimitExceeded(
                "The descriptions would need more than " + std::to_string(currentLimits.maxDescriptionBytes / MiB) + " MiB of memory, the limit for "
                + currentLimits.subject + ".");
        }
        chargedBytes += bytes;
    }

    std::string describeDataLimit(LoadLimits const& limits)
    {
        return "The data expands to more than " + std::to_string(limits.maxDataBytes / MiB) + " MiB, the limit for " + limits.subject + ".";
    }
}
