#pragma once

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Persister/Interface/SimulationFileRequestData.h"

// Room for a save of the world that the engine holds, or an upload of it, where the memory ran short: the program
// gives it back cheapest first, and the save's step runs again after each. First the engine's spare memory, which
// the next time step or edit makes again; then what is held beside the world and made again when needed (the picture
// renderer); then the copies of the world for stepping back; then the flashback. The save names all but the engine's
// spare memory to whoever asked for it, whether it was written or not: the copies are gone for good.
class SaveMemoryRelief
{
public:
    explicit SaveMemoryRelief(SimulationFacadePtr facade);

    // The world's content. Throws WorldReadShortage where no room is left for it, any other failure as it came.
    ContentDesc readWorld();
    // The same for the save that ends the session: the engine is closed once the world is read, and the steps below
    // find no room of the engine's.
    ContentDesc readWorldAndClose();

    // Runs write, which says whether it wrote; where it did not for a lack of memory (foundNoMemory), it runs again in
    // the room that the engine gives back, then after each copy given up. Returns whether it wrote at last.
    bool write(std::function<bool()> const& write, std::function<bool()> const& foundNoMemory);

    // Runs before each read of the world: a test makes the memory run short there, as it would at the end of a run.
    static void testOnly_setBeforeRead(std::function<void()> hook);

    // What was given up, in words ("the picture renderer's memory", "the flashback"), in its order.
    std::vector<std::string> const& getCopiesGivenUp() const { return _copiesGivenUp; }
    // " To find memory for the save, kivo gave up the flashback.", for the answer whether it was written or refused:
    // what was given up is gone either way.
    std::string describeGivenUp(std::string const& task = "the save") const { return describeCopiesGivenUp(_copiesGivenUp, task); }

private:
    ContentDesc readGivingUpCopies(std::function<ContentDesc()> const& read);
    bool giveUpNext();

    SimulationFacadePtr _facade;
    bool _engineClosed = false;
    bool _heldMemoryGivenBack = false;
    std::vector<std::string> _copiesGivenUp;
};

// The world could not be read for a lack of memory, after all the room that the program could give back.
class WorldReadShortage : public std::bad_alloc
{
public:
    char const* what() const noexcept override { return "there was not enough memory to read the world"; }
};
