#include "SaveMemoryRelief.h"

#include <new>
#include <optional>
#include <string_view>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Persister/Interface/MemoryHeldBesideTheWorld.h"

namespace
{
    // A refused read says so in its own words; a device that failed throws the same kind with other words and cannot
    // be helped by room.
    bool isRefusedRead(CudaMemoryAllocationException const& exception)
    {
        return std::string_view(exception.what()) == _SimulationFacade::ReadMemoryShortageMessage;
    }

    std::function<void()>& beforeRead()
    {
        static std::function<void()> hook;
        return hook;
    }
}

void SaveMemoryRelief::testOnly_setBeforeRead(std::function<void()> hook)
{
    beforeRead() = std::move(hook);
}

SaveMemoryRelief::SaveMemoryRelief(SimulationFacadePtr facade)
    : _facade(std::move(facade))
{}

// The facade's reads give back the engine's spare memory themselves before they refuse.
ContentDesc SaveMemoryRelief::readWorld()
{
    return readGivingUpCopies([this] { return _facade->getSimulationData(); });
}

ContentDesc SaveMemoryRelief::readWorldAndClose()
{
    auto result = readGivingUpCopies([this] { return _facade->getSimulationDataAndClose(); });
    _engineClosed = true;
    return result;
}

ContentDesc SaveMemoryRelief::readGivingUpCopies(std::function<ContentDesc()> const& read)
{
    while (true) {
        try {
            if (beforeRead()) {
                beforeRead()();
            }
            return read();
        } catch (std::bad_alloc const&) {
        } catch (CudaMemoryAllocationException const& exception) {
            if (!isRefusedRead(exception)) {
                throw;
            }
        }
        if (!giveUpNext()) {
            throw WorldReadShortage();
        }
    }
}

bool SaveMemoryRelief::write(std::function<bool()> const& write, std::function<bool()> const& foundNoMemory)
{
    auto written = write();
    auto const writeAgain = [&] {
        if (_engineClosed) {
            written = write();
        } else {
            _facade->runWithSpareMemoryGivenBack([&] { written = write(); });
        }
    };
    // A closed engine has no room to give; the copies come after it.
    if (!written && foundNoMemory() && !_engineClosed) {
        writeAgain();
    }
    while (!written && foundNoMemory() && giveUpNext()) {
        writeAgain();
    }
    return written;
}

// What is held beside the world is asked once: a picture may make it again meanwhile, and the save goes on to the copies.
bool SaveMemoryRelief::giveUpNext()
{
    std::optional<std::string> givenUp;
    if (!_heldMemoryGivenBack) {
        _heldMemoryGivenBack = true;
        givenUp = MemoryHeldBesideTheWorld::giveBack();
    }
    if (!givenUp) {
        givenUp = SimulationFlashbackService::get().giveUpCopiesForMemory();
    }
    if (!givenUp) {
        return false;
    }
    LoggingService::get()->log(LogPriority::Important, "gave up " + *givenUp + " to find memory for a save");
    _copiesGivenUp.emplace_back(std::move(*givenUp));
    return true;
}
