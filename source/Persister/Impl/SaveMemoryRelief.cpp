#include "SaveMemoryRelief.h"

#include <new>
#include <string_view>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Engine/Interface/SimulationFlashbackService.h"

namespace
{
    // A refused read says so in its own words; a device that failed throws the same kind with other words and cannot
    // be helped by room.
    bool isRefusedRead(CudaMemoryAllocationException const& exception)
    {
        return std::string_view(exception.what()) == _SimulationFacade::ReadMemoryShortageMessage;
    }
}

SaveMemoryRelief::SaveMemoryRelief(SimulationFacadePtr facade)
    : _facade(std::move(facade))
{}

// The facade's read gives back the engine's spare memory itself before it refuses.
ContentDesc SaveMemoryRelief::readWorld()
{
    while (true) {
        try {
            return _facade->getSimulationData();
        } catch (std::bad_alloc const&) {
        } catch (CudaMemoryAllocationException const& exception) {
            if (!isRefusedRead(exception)) {
                throw;
            }
        }
        if (!giveUpNextCopy()) {
            throw WorldReadShortage();
        }
    }
}

bool SaveMemoryRelief::write(std::function<bool()> const& write, std::function<bool()> const& foundNoMemory)
{
    auto written = write();
    if (written || !foundNoMemory()) {
        return written;
    }
    do {
        _facade->runWithSpareMemoryGivenBack([&] { written = write(); });
    } while (!written && foundNoMemory() && giveUpNextCopy());
    return written;
}

bool SaveMemoryRelief::giveUpNextCopy()
{
    auto copy = SimulationFlashbackService::get().giveUpCopiesForMemory();
    if (!copy) {
        return false;
    }
    LoggingService::get()->log(LogPriority::Important, "gave up " + *copy + " to find memory for a save");
    _copiesGivenUp.emplace_back(std::move(*copy));
    return true;
}
