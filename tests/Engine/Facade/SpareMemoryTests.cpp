#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "Base/KivoException.h"
#include "DeviceThatCannotGrow.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "FacadeTestWorld.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GrowingSeeds.h"

// What the engine gives back for a read or a save that found no memory (the spare arrays and the scratch heap of the
// time steps, the transfer blocks, the table of random numbers) it makes again before the next time step or edit
// that needs it: the world goes on as if nothing had been given back, or, where the memory is still short, stops in
// the words of a run stopped for memory with the world kept.
namespace
{
    class SpareMemoryTests : public FacadeTestWorld
    {
    protected:
        void TearDown() override
        {
            GpuRuntime::testOnly_setMemoryCapacity(0);
            FacadeTestWorld::TearDown();
        }

        uint64_t giveBackSpareMemory()
        {
            return _facade->runWithSpareMemoryGivenBack([] {});
        }
    };

    // One worker thread runs the blocks in one order, so that two runs of one world are alike to the bit.
    class OneWorkerThread
    {
    public:
        explicit OneWorkerThread(_SimulationFacade& facade)
            : _facade(facade)
        {
            if (auto const previous = std::getenv("KIVO_GPU_THREADS")) {
                _previous = previous;
            }
            setenv("KIVO_GPU_THREADS", "1", 1);
            _facade.closeSimulation();
            GpuRuntime::resetDevice();
        }
        ~OneWorkerThread()
        {
            _facade.closeSimulation();
            if (_previous) {
                setenv("KIVO_GPU_THREADS", _previous->c_str(), 1);
            } else {
                unsetenv("KIVO_GPU_THREADS");
            }
            GpuRuntime::resetDevice();
            _facade.newSimulation(0, {100, 80}, SimulationParameters());
        }

    private:
        _SimulationFacade& _facade;
        std::optional<std::string> _previous;
    };
}

// Growing seeds, stepped, edited and stepped again: once with everything kept, once with the spare memory given back
// before each part, so that the time steps, the growth of the arrays and the removal of objects make it again.
TEST_F(SpareMemoryTests, aWorldWhoseSpareMemoryWasGivenBackStepsAndIsEditedAsOneWhoseWasNot)
{
    OneWorkerThread oneWorkerThread(*_facade);
    std::optional<ContentDesc> keptWorld;
    for (auto const givingBack : {false, true}) {
        SCOPED_TRACE(givingBack ? "given back" : "kept");
        _facade->newSimulation(0, WorldSize, SimulationParameters());
        _facade->setSimulationData(createGrowingSeeds(60, 10, 7.5f));
        auto const part = [&](auto const& work) {
            if (givingBack) {
                EXPECT_GT(giveBackSpareMemory(), 0u);
            }
            work();
        };
        part([&] { _facade->calcTimesteps(30); });
        part([&] {
            _facade->setSelection({20, 10}, 8.0f);
            _facade->removeSelectedObjects(true);
        });
        part([&] { _facade->calcTimesteps(30); });
        EXPECT_TRUE(_facade->testOnly_isDataValid());
        auto const world = sortedById(_facade->getSimulationData());
        if (keptWorld) {
            EXPECT_EQ(*keptWorld, world);
        } else {
            keptWorld = world;
        }
    }
}

// A run that filled the device stops with its world kept and gives back what only its time steps use; in that room the
// world is read for a save, which would find none beside the engine's arrays otherwise. A time step that then cannot
// make the room again is refused in the words of a stop; with room it steps on.
TEST_F(SpareMemoryTests, aWorldThatFilledTheDeviceIsReadWhileItIsKeptAndStepsOnOnceThereIsRoom)
{
    auto const seeds = createGrowingSeeds(300, 20, 4.5f);
    _facade->setSimulationData(seeds);
    limitDeviceMemoryToWhatIsHeld();
    EXPECT_THROW(_facade->calcTimesteps(1000), CudaMemoryAllocationException);
    auto const stoppedAt = _facade->getCurrentTimestep();
    EXPECT_EQ(0u, giveBackSpareMemory()) << "the stop gave it back";

    auto const world = _facade->getSimulationData();

    EXPECT_GT(world._objects.size(), seeds._objects.size()) << "the cells built before the stop are there";
    EXPECT_TRUE(world.hasUniqueIds());
    limitDeviceMemoryToWhatIsHeld();
    std::string told;
    try {
        _facade->calcTimesteps(1);
    } catch (CudaMemoryAllocationException const& exception) {
        told = exception.what();
    }
    EXPECT_EQ(RunStoppedForMemory::describe(stoppedAt), told);
    EXPECT_FALSE(CudaErrorState::get());
    EXPECT_EQ(stoppedAt, _facade->getCurrentTimestep());

    GpuRuntime::testOnly_setMemoryCapacity(0);
    EXPECT_EQ(sortedById(world), sortedById(_facade->getSimulationData())) << "the world is kept as it was read";
    _facade->calcTimesteps(10);
    EXPECT_EQ(stoppedAt + 10, _facade->getCurrentTimestep());
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}

// A running world makes no time step while a save writes in the room given back, which the step would take again.
TEST_F(SpareMemoryTests, aRunningWorldMakesNoTimeStepWhileASaveWritesInTheRoomGivenBack)
{
    _facade->setSimulationData(createGrowingSeeds(60, 10, 7.5f));
    _facade->runSimulation();
    ASSERT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() > 2; }));

    uint64_t before = 0;
    uint64_t after = 0;
    auto const bytes = _facade->runWithSpareMemoryGivenBack([&] {
        before = _facade->getCurrentTimestep();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        after = _facade->getCurrentTimestep();
    });

    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(_facade->isSimulationRunning());
    EXPECT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() > after + 2; })) << "it runs on after the save";
    _facade->pauseSimulation();
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}
