#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "DeviceThatCannotGrow.h"
#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"
#include "Engine/Impl/TOProvider.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "FacadeTestWorld.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GrowingSeeds.h"
#include "LogRecorder.h"

// The CPU device accounts its memory against the machine's: a resize for a world far larger than that fails
// in the accounting, before the host is asked for any memory, as it would on a GPU that is too small.
namespace
{
    struct OutOfMemoryCase
    {
        std::string name;
        uint64_t bytesPerObject;  // the device's memory divided by this gives the object count asked for
    };

    void PrintTo(OutOfMemoryCase const& outOfMemoryCase, std::ostream* stream)
    {
        *stream << outOfMemoryCase.name;
    }

    uint64_t getDeviceMemoryBytes()
    {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
        EXPECT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
        return totalBytes;
    }
}

class OutOfMemoryTests
    : public FacadeTestWorld
    , public ::testing::WithParamInterface<OutOfMemoryCase>
{};

TEST_P(OutOfMemoryTests, failedResizeLeavesTheWorldIntactAndUsable)
{
    auto const world = createRichWorld();
    _facade->setSimulationData(world);
    auto const before = sortedById(_facade->getSimulationData());
    auto const heldBytes = CudaMemoryManager::getInstance().getSizeOfAcquiredMemory();

    try {
        _facade->testOnly_resizeArrays({.objects = getDeviceMemoryBytes() / GetParam().bytesPerObject, .energies = 0, .heap = 0, .spawningPoints = 0});
        FAIL() << "no exception";
    } catch (CudaMemoryAllocationException const& exception) {
        EXPECT_NE(std::string::npos, std::string(exception.what()).find("GPU memory ran out: ")) << exception.what();
    }

    EXPECT_FALSE(CudaErrorState::get());
    EXPECT_EQ(heldBytes, CudaMemoryManager::getInstance().getSizeOfAcquiredMemory()) << "what the resize acquired is released";
    EXPECT_EQ(before, sortedById(_facade->getSimulationData()));
    EXPECT_TRUE(_facade->testOnly_isDataValid());
    _facade->calcTimesteps(15);
    EXPECT_EQ(15u, _facade->getCurrentTimestep());
    auto const numObjects = _facade->getSimulationData()._objects.size();
    _facade->addAndSelectSimulationData(createSmallWorld());
    EXPECT_EQ(numObjects + createSmallWorld()._objects.size(), _facade->getSimulationData()._objects.size());
}

// The spare arrays that garbage collection copies into are grown first, the arrays of the world and the
// buffers that depend on their capacity (the scratch heap needs some hundred bytes per object) second.
INSTANTIATE_TEST_SUITE_P(
    Phases,
    OutOfMemoryTests,
    ::testing::Values(OutOfMemoryCase{"spare_arrays", 4}, OutOfMemoryCase{"world_arrays_and_scratch", 1000}),
    [](auto const& info) { return info.param.name; });

// After a fault the error check has reset the device, so the world's device memory is freed: no call may run
// a kernel on it any more, until a new world exists.
TEST_F(FacadeTestWorld, aWorldLostWithTheDeviceRefusesEveryAccessUntilANewOneIsCreated)
{
    _facade->setSimulationData(createSmallWorld());
    EXPECT_THROW(checkForCudaError(GpuErrorLaunchOutOfResources), CudaMemoryAllocationException);

    for (auto const& access : std::vector<std::function<void()>>{
             [&] { _facade->calcTimesteps(1); },
             [&] { _facade->getSimulationData(); },
             [&] { _facade->setSimulationData(createSmallWorld()); },
         }) {
        try {
            access();
            ADD_FAILURE() << "no exception";
        } catch (std::runtime_error const& error) {
            EXPECT_STREQ("The GPU failed and the world on it is lost. Create or load a simulation to go on.", error.what());
        }
    }

    _facade->newSimulation(0, WorldSize, SimulationParameters());
    _facade->setSimulationData(createSmallWorld());
    _facade->calcTimesteps(2);
    EXPECT_EQ(2u, _facade->getCurrentTimestep());
    EXPECT_EQ(createSmallWorld()._objects.size(), _facade->getSimulationData()._objects.size());
}

// Growing seeds on a device without room for the growth: the time step that needs it finds no memory. The running simulation stops there with the world as
// after the last whole step, which can be read and run on once there is room; a calculation asked for gets the
// shortage as an exception, with the world kept the same way.
namespace
{
    class TimestepShortageTests : public FacadeTestWorld
    {
    protected:
        void TearDown() override
        {
            GpuRuntime::testOnly_setMemoryCapacity(0);
            FacadeTestWorld::TearDown();
        }

        // Reading the world takes transfer buffers of its grown size, so the device gets its memory back first.
        void expectWorldKeptAt(uint64_t timestep, size_t numObjectsAtLeast)
        {
            GpuRuntime::testOnly_setMemoryCapacity(0);
            EXPECT_FALSE(CudaErrorState::get());
            EXPECT_EQ(timestep, _facade->getCurrentTimestep());
            EXPECT_TRUE(_facade->testOnly_isDataValid());
            EXPECT_GE(_facade->getSimulationData()._objects.size(), numObjectsAtLeast);
        }
    };
}

TEST_F(TimestepShortageTests, aRunningSimulationWhoseTimeStepFindsNoMemoryStopsAndKeepsItsLastWholeStep)
{
    auto const seeds = createGrowingSeeds(300, 20, 4.5f);
    _facade->setSimulationData(seeds);
    limitDeviceMemoryToWhatIsHeld();

    _facade->runSimulation();
    ASSERT_TRUE(waitFor([&] { return !_facade->isSimulationRunning(); }, std::chrono::seconds(60))) << "the world never needed to grow";

    auto const stoppedAt = _facade->getRunStoppedForMemory();
    ASSERT_TRUE(stoppedAt.has_value());
    EXPECT_GT(*stoppedAt, 0u);
    EXPECT_NO_THROW(_facade->rethrowWorkerException());
    expectWorldKeptAt(*stoppedAt, seeds._objects.size());
    EXPECT_EQ(
        "The simulation was stopped at time step " + StringHelper::formatInteger(*stoppedAt)
            + ": there was not enough memory for the next time step. The world is kept as it was after time step " + StringHelper::formatInteger(*stoppedAt)
            + ".",
        RunStoppedForMemory::describe(*stoppedAt));

    _facade->runSimulation();
    EXPECT_EQ(std::nullopt, _facade->getRunStoppedForMemory()) << "a new run clears the stop";
    EXPECT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() > *stoppedAt + 10; }));
    _facade->pauseSimulation();
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}

TEST_F(TimestepShortageTests, aCalculationWhoseTimeStepFindsNoMemoryThrowsAndKeepsItsLastWholeStep)
{
    auto const seeds = createGrowingSeeds(300, 20, 4.5f);
    _facade->setSimulationData(seeds);
    limitDeviceMemoryToWhatIsHeld();

    std::string told;
    try {
        _facade->calcTimesteps(1000);
    } catch (CudaMemoryAllocationException const& exception) {
        told = exception.what();
    }

    auto const stoppedAt = _facade->getCurrentTimestep();
    EXPECT_GT(stoppedAt, 0u);
    EXPECT_LT(stoppedAt, 1000u);
    EXPECT_EQ(RunStoppedForMemory::describe(stoppedAt), told) << "in words, not the runtime's";
    EXPECT_EQ(std::nullopt, _facade->getRunStoppedForMemory()) << "the caller was told";
    expectWorldKeptAt(stoppedAt, seeds._objects.size());
    _facade->calcTimesteps(10);
    EXPECT_EQ(stoppedAt + 10, _facade->getCurrentTimestep());
}

// The window's single step keeps a copy of the world for a step back before it: the copy or the step that finds
// no memory, also not in the room that the engine gave back at the stop, is told in words, and no step back to the
// same world is left behind.
TEST_F(TimestepShortageTests, aSingleStepWithoutMemoryIsToldInWordsAndLeavesNoStepBack)
{
    _facade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    limitDeviceMemoryToWhatIsHeld();
    EXPECT_THROW(_facade->calcTimesteps(1000), CudaMemoryAllocationException);
    auto const stoppedAt = _facade->getCurrentTimestep();
    limitDeviceMemoryToWhatIsHeld();
    auto& flashbacks = SimulationFlashbackService::get();
    flashbacks.clearHistory();

    std::string told;
    try {
        flashbacks.stepForward();
    } catch (CudaMemoryAllocationException const& exception) {
        told = exception.what();
    }

    EXPECT_TRUE(told == _SimulationFacade::ReadMemoryShortageMessage || told == RunStoppedForMemory::describe(stoppedAt)) << told;
    EXPECT_FALSE(flashbacks.canStepBackward());
    EXPECT_EQ(stoppedAt, _facade->getCurrentTimestep());
}

// The read for the save that ends a session gives back the spare arrays and the scratch heap first and closes the
// simulation before the world becomes its description.
TEST_F(TimestepShortageTests, theWorldOfARunThatFilledTheDeviceIsReadForItsLastSave)
{
    auto const seeds = createGrowingSeeds(300, 20, 4.5f);
    _facade->setSimulationData(seeds);
    limitDeviceMemoryToWhatIsHeld();
    EXPECT_THROW(_facade->calcTimesteps(1000), CudaMemoryAllocationException);

    auto const world = _facade->getSimulationDataAndClose();

    EXPECT_GT(world._objects.size(), seeds._objects.size()) << "the cells built before the stop are there";
    EXPECT_TRUE(world.hasUniqueIds());
    EXPECT_THROW(_facade->getSimulationData(), std::runtime_error) << "the simulation is closed";
    GpuRuntime::testOnly_setMemoryCapacity(0);
    _facade->newSimulation(0, WorldSize, SimulationParameters());
    _facade->setSimulationData(world);
    EXPECT_EQ(world._objects.size(), _facade->getSimulationData()._objects.size());
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}

// The read gives the spare arrays back before it looks for its own memory: where it finds none, the world stays as it
// was, paused, and steps on once there is room, its spare arrays made again.
TEST_F(TimestepShortageTests, aReadForTheLastSaveThatFindsNoMemoryKeepsTheWorld)
{
    _facade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    _facade->calcTimesteps(20);
    auto const world = sortedById(_facade->getSimulationData());
    GpuRuntime::testOnly_setMemoryCapacity(1);

    EXPECT_THROW(_facade->getSimulationDataAndClose(), CudaMemoryAllocationException);

    GpuRuntime::testOnly_setMemoryCapacity(0);
    EXPECT_FALSE(_facade->isSimulationRunning());
    EXPECT_EQ(world, sortedById(_facade->getSimulationData()));
    _facade->calcTimesteps(2);
    EXPECT_EQ(22u, _facade->getCurrentTimestep());
    EXPECT_FALSE(CudaErrorState::get());
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}

// A load that finds no memory for the world's arrays, in host memory (the transfer arrays that the description becomes,
// the first one grown and a later one) or on the device (the device's transfer arrays, the world's own arrays), is
// refused with the sentence for a lack of memory, twice in a row. The previous world is then exactly as it was,
// statistics included, and runs; the world refused before loads once there is memory for it.
namespace
{
    // Enough solids that their transfer array is larger than what the previous world holds beyond an empty one.
    constexpr int NumLargeEntities = 50000;

    SimulationDesc worldOf(ContentDesc const& content)
    {
        SimulationDesc result;
        result._timestep = 40;
        result._worldSize = {100, 80};
        result._parameters.friction.baseValue = 0.2f;
        result._content = content;
        return result;
    }

    SimulationDesc manySolids()
    {
        ContentDesc content;
        for (int i = 0; i < NumLargeEntities; ++i) {
            content._objects.push_back(createSolid(1000 + i, {static_cast<float>(i % 250) * 0.4f, static_cast<float>(i / 250 % 200) * 0.4f}));
        }
        return worldOf(content);
    }

    uint64_t getFreeDeviceMemoryBytes()
    {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
        EXPECT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
        return freeBytes;
    }

    // Energy particles take few bytes each: so many that their array is larger than any other, also than an array of
    // the many solids that the transfer blocks may have grown to before.
    constexpr int NumLargeEnergyParticles = static_cast<int>(NumLargeEntities * sizeof(ObjectTO) / sizeof(EnergyTO) * 5 / 4);

    SimulationDesc fewSolidsAndManyEnergyParticles()
    {
        ContentDesc content;
        for (int i = 0; i < 10; ++i) {
            content._objects.push_back(createSolid(1000 + i, {static_cast<float>(i), 10.0f}));
        }
        for (int i = 0; i < NumLargeEnergyParticles; ++i) {
            content._energies.push_back(createEnergyParticle(100000 + i, {static_cast<float>(i % 1000) * 0.1f, static_cast<float>(i / 1000 % 800) * 0.1f}));
        }
        return worldOf(content);
    }

    struct FailedLoadCase
    {
        std::string name;
        std::function<SimulationDesc()> createWorld;
        // Makes the memory short, given the device memory held by the previous world; lifted by the test.
        std::function<void(uint64_t heldDeviceBytes)> limitMemory;
        std::string allocationLogged;  // the start of what the failed allocation logs
    };

    std::string describeMegabytes(uint64_t bytes)
    {
        return StringHelper::formatFloat(static_cast<float>(static_cast<double>(bytes) / (1 << 20)), 1) + " MB";
    }

    void PrintTo(FailedLoadCase const& failedLoadCase, std::ostream* stream)
    {
        *stream << failedLoadCase.name;
    }

    void limitDeviceMemory(uint64_t bytes)
    {
        GpuRuntime::testOnly_setMemoryCapacity(bytes);
    }

    void liftLimits()
    {
        _TOProvider::testOnly_setLargestArrayBytes(0);
        GpuRuntime::testOnly_setMemoryCapacity(0);
    }
}

class FailedLoadTests
    : public FacadeTestWorld
    , public ::testing::WithParamInterface<FailedLoadCase>
{
protected:
    void TearDown() override
    {
        liftLimits();
        FacadeTestWorld::TearDown();
    }
};

TEST_P(FailedLoadTests, aLoadWithoutMemoryForTheArraysKeepsThePreviousWorldAsItWas)
{
    auto& service = SimulationSessionService::get();
    auto const previous = worldOf(createRichWorld());
    ASSERT_EQ(std::nullopt, service.loadSimulation(previous));
    // Held with the transfer block of the load, which a read of the whole world gives back: room to bring it back.
    auto const heldBytes = getDeviceMemoryBytes() - getFreeDeviceMemoryBytes();
    auto const before = sortedById(_facade->getSimulationData());
    auto const statisticsBefore = _facade->getStatisticsRawData().counters;
    auto const large = GetParam().createWorld();

    for (int attempt = 0; attempt < 2; ++attempt) {
        LogRecorder log;
        GetParam().limitMemory(heldBytes);
        EXPECT_EQ(SimulationSessionService::LoadMemoryShortageMessage, service.loadSimulation(large).value_or("loaded")) << attempt;
        liftLimits();
        EXPECT_TRUE(log.containsPart(GetParam().allocationLogged)) << attempt << ::testing::PrintToString(log.getMessages());
        EXPECT_EQ(40u, _facade->getCurrentTimestep()) << attempt;
        EXPECT_EQ(before, sortedById(_facade->getSimulationData())) << attempt;
    }

    auto const statistics = _facade->getStatisticsRawData().counters;
    EXPECT_EQ(statisticsBefore.numSolids, statistics.numSolids);
    EXPECT_EQ(statisticsBefore.numCells, statistics.numCells);
    EXPECT_EQ(statisticsBefore.numEnergyParticles, statistics.numEnergyParticles);
    EXPECT_DOUBLE_EQ(statisticsBefore.totalEnergy, statistics.totalEnergy);
    EXPECT_EQ((IntVector2D{WorldSize}), _facade->getWorldSize());
    EXPECT_EQ(0.2f, _facade->getSimulationParameters().friction.baseValue);
    _facade->calcTimesteps(2);
    EXPECT_EQ(42u, _facade->getCurrentTimestep());
    EXPECT_TRUE(_facade->testOnly_isDataValid());

    ASSERT_EQ(std::nullopt, service.loadSimulation(large));
    EXPECT_EQ(large._content._objects.size(), _facade->getSimulationData()._objects.size());
    EXPECT_EQ(large._content._energies.size(), _facade->getSimulationData()._energies.size());
    ASSERT_EQ(std::nullopt, service.loadSimulation(previous));
    EXPECT_EQ(sortedById(previous._content), sortedById(_facade->getSimulationData()));
}

INSTANTIATE_TEST_SUITE_P(
    Allocations,
    FailedLoadTests,
    ::testing::Values(
        FailedLoadCase{
            "host_first_array",
            manySolids,
            [](uint64_t) { _TOProvider::testOnly_setLargestArrayBytes(NumLargeEntities * sizeof(ObjectTO) - 1); },
            "Host memory ran out: " + StringHelper::formatInteger(NumLargeEntities) + " transfer records of " + std::to_string(sizeof(ObjectTO)) + " bytes"},
        FailedLoadCase{
            "host_later_array",
            fewSolidsAndManyEnergyParticles,
            [](uint64_t) { _TOProvider::testOnly_setLargestArrayBytes(NumLargeEnergyParticles * sizeof(EnergyTO) - 1); },
            "Host memory ran out: " + StringHelper::formatInteger(NumLargeEnergyParticles) + " transfer records of " + std::to_string(sizeof(EnergyTO))
                + " bytes"},
        // The previous world's device memory is enough for the new world's empty arrays, not for its transfer arrays.
        FailedLoadCase{
            "device_transfer_arrays",
            manySolids,
            [](uint64_t heldBytes) { limitDeviceMemory(heldBytes); },
            "GPU memory ran out: " + describeMegabytes(NumLargeEntities * sizeof(ObjectTO)) + " were requested"},
        // There is room for the transfer arrays, not for the world's arrays, which take several times as much.
        FailedLoadCase{
            "device_world_arrays",
            manySolids,
            [](uint64_t heldBytes) { limitDeviceMemory(heldBytes + 2 * NumLargeEntities * sizeof(ObjectTO)); },
            "GPU memory ran out: "}),
    [](auto const& info) { return info.param.name; });

// A replacement that finds no memory after a memory stop brings the world back in the room that it had at its last time step:
// the same objects at the same time step, told as a refused replacement, and no empty world in its place, in any order of
// refusals. The shortage is injected as the new world is made (the device holds no more than the old world held, or nothing
// at all), and again as the world comes back. A bring-back that finds no room gives up the flashback and tries again; one
// that finds none even then leaves the world waiting outside the engine, read as it was and brought back by the next call.
namespace
{
    using Replacement = std::function<std::optional<std::string>(_SimulationFacade& facade, ContentDesc const& world)>;

    struct RefusedReplacementCase
    {
        std::string name;
        Replacement replace;
        std::string told;
    };

    void PrintTo(RefusedReplacementCase const& refusedReplacementCase, std::ostream* stream)
    {
        *stream << refusedReplacementCase.name;
    }

    std::optional<std::string> describeFailure(std::function<void()> const& replace)
    {
        try {
            replace();
        } catch (std::exception const& exception) {
            return exception.what();
        }
        return std::nullopt;
    }

    constexpr IntVector2D LargeWorldSize{10000, 10000};
    constexpr IntVector2D SmallerWorldSize{60, 50};

    // The device gives nothing while the new world is made, so that also a world that would fit is refused.
    Replacement resizeTo(IntVector2D newSize, bool scaled)
    {
        return [=](_SimulationFacade& facade, ContentDesc const& world) {
            auto const timestep = facade.getCurrentTimestep();
            auto const parameters = facade.getSimulationParameters();
            auto const oldSize = facade.getWorldSize();
            return describeFailure([&] {
                SimulationSessionService::get().carryOnSimulation([&, content = world]() mutable {
                    GpuRuntime::testOnly_setMemoryCapacity(1);
                    facade.newSimulation(timestep, newSize, parameters);
                    if (scaled) {
                        DescEditService::get().scaleToWorldSize(content, oldSize, newSize);
                    }
                    facade.setSimulationData(content);
                });
            });
        };
    }

    // Whether each bring-back of a refusal in the sequence finds room: at once, after the flashback is given up, or never.
    enum class BringBack
    {
        Room,
        RoomOnceTheFlashbackIsGivenUp,
        NoRoom,
    };

    struct RefusalSequence
    {
        std::string name;
        std::vector<BringBack> bringBacks;
    };

    void PrintTo(RefusalSequence const& sequence, std::ostream* stream)
    {
        *stream << sequence.name;
    }

    std::vector<RefusedReplacementCase> getReplacements()
    {
        return {
            {"load_of_more_content",
             [](_SimulationFacade&, ContentDesc const&) { return SimulationSessionService::get().loadSimulation(manySolids()); },
             SimulationSessionService::LoadMemoryShortageMessage},
            {"load_of_a_larger_world",
             [](_SimulationFacade&, ContentDesc const&) {
                 auto large = worldOf(createSmallWorld());
                 large._worldSize = LargeWorldSize;
                 return SimulationSessionService::get().loadSimulation(large);
             },
             SimulationSessionService::LoadMemoryShortageMessage},
            {"new_larger_world",
             [](_SimulationFacade&, ContentDesc const&) {
                 return describeFailure([] { SimulationSessionService::get().createSimulation({.projectName = "large", .worldSize = LargeWorldSize}); });
             },
             SimulationSessionService::MemoryShortageMessage},
            {"resize_larger", resizeTo(LargeWorldSize, false), SimulationSessionService::MemoryShortageMessage},
            {"resize_larger_scaled", resizeTo({150, 120}, true), SimulationSessionService::MemoryShortageMessage},
            {"resize_smaller", resizeTo(SmallerWorldSize, false), SimulationSessionService::MemoryShortageMessage},
        };
    }

    class RefusedReplacementAfterStopTests
        : public TimestepShortageTests
        , public ::testing::WithParamInterface<std::tuple<RefusedReplacementCase, RefusalSequence>>
    {
    protected:
        void TearDown() override
        {
            SimulationSessionService::testOnly_setBeforeBringBack({});
            SimulationFlashbackService::get().clear();
            TimestepShortageTests::TearDown();
        }
    };
}

TEST_P(RefusedReplacementAfterStopTests, theWorldIsKeptWithItsTimeStepInEveryOrderOfRefusals)
{
    auto const& [replacement, sequence] = GetParam();
    auto const seeds = createGrowingSeeds(300, 20, 4.5f);
    _facade->setSimulationData(seeds);
    SimulationFlashbackService::get().createFlashback();
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes);
    auto const roomItHad = totalBytes - freeBytes + (1 << 20);
    GpuRuntime::testOnly_setMemoryCapacity(roomItHad);
    EXPECT_THROW(_facade->calcTimesteps(1000), CudaMemoryAllocationException);
    auto const stoppedAt = _facade->getCurrentTimestep();
    auto const world = sortedById(_facade->getSimulationData());
    ASSERT_GT(world._objects.size(), seeds._objects.size());

    for (size_t index = 0; index < sequence.bringBacks.size(); ++index) {
        auto const bringBack = sequence.bringBacks[index];
        int bringBacksFailed = 0;
        SimulationSessionService::testOnly_setBeforeBringBack([&] {
            auto const fails = bringBack == BringBack::NoRoom || (bringBack == BringBack::RoomOnceTheFlashbackIsGivenUp && bringBacksFailed == 0);
            bringBacksFailed += fails ? 1 : 0;
            GpuRuntime::testOnly_setMemoryCapacity(fails ? 1 : roomItHad);
        });
        GpuRuntime::testOnly_setMemoryCapacity(roomItHad);
        auto const flashbackGivenUp = bringBack != BringBack::Room && SimulationFlashbackService::get().flashbackExists();

        auto const told = replacement.replace(*_facade, world).value_or("replaced");

        EXPECT_TRUE(told.starts_with(replacement.told)) << index << ": " << told;
        EXPECT_EQ(flashbackGivenUp, told.find("kivo gave up the flashback") != std::string::npos) << index << ": " << told;
        EXPECT_EQ(bringBack == BringBack::NoRoom, told.find("It waits outside the engine") != std::string::npos) << index << ": " << told;
        EXPECT_EQ(bringBack == BringBack::NoRoom, _facade->isWorldWaiting()) << index;
        EXPECT_EQ(stoppedAt, _facade->getCurrentTimestep()) << index;
        EXPECT_EQ(WorldSize, _facade->getWorldSize()) << index;
        EXPECT_EQ(world, sortedById(_facade->getSimulationData())) << index;
    }
    SimulationSessionService::testOnly_setBeforeBringBack({});
    GpuRuntime::testOnly_setMemoryCapacity(0);
    _facade->calcTimesteps(2);
    EXPECT_FALSE(_facade->isWorldWaiting());
    EXPECT_EQ(stoppedAt + 2, _facade->getCurrentTimestep());
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}

INSTANTIATE_TEST_SUITE_P(
    Replacements,
    RefusedReplacementAfterStopTests,
    ::testing::Combine(
        ::testing::ValuesIn(getReplacements()),
        ::testing::Values(
            RefusalSequence{"refused_at_creation", {BringBack::Room}},
            RefusalSequence{"refused_at_the_bring_back_until_the_flashback_goes", {BringBack::RoomOnceTheFlashbackIsGivenUp}},
            RefusalSequence{"refused_at_the_bring_back", {BringBack::NoRoom}},
            RefusalSequence{"refused_at_both_then_at_creation", {BringBack::NoRoom, BringBack::Room}},
            RefusalSequence{"refused_at_both_twice", {BringBack::NoRoom, BringBack::NoRoom}})),
    [](auto const& info) { return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name; });

// A flashback whose content finds no memory is refused, and the world stays as it was: at its own size, or at the size it was
// resized to since the flashback was taken.
namespace
{
    class RefusedFlashbackTests
        : public FacadeTestWorld
        , public ::testing::WithParamInterface<bool>
    {
    protected:
        void TearDown() override
        {
            liftLimits();
            FacadeTestWorld::TearDown();
        }

        IntVector2D getWorldSizeAtRestore() const { return GetParam() ? IntVector2D{120, 90} : WorldSize; }
    };
}

TEST_P(RefusedFlashbackTests, aFlashbackWithoutMemoryForItsContentLeavesTheWorldAsItWas)
{
    auto& flashbacks = SimulationFlashbackService::get();
    _facade->setSimulationData(manySolids()._content);
    flashbacks.createFlashback();
    SimulationSessionService::get().replaceSimulation([&] {
        _facade->newSimulation(40, getWorldSizeAtRestore(), SimulationParameters());
        _facade->setSimulationData(createRichWorld());
    });
    auto const world = sortedById(_facade->getSimulationData());
    limitDeviceMemoryToWhatIsHeld();

    EXPECT_THROW(flashbacks.loadFlashback(), std::exception);

    liftLimits();
    EXPECT_EQ(getWorldSizeAtRestore(), _facade->getWorldSize());
    EXPECT_EQ(40u, _facade->getCurrentTimestep());
    EXPECT_EQ(world, sortedById(_facade->getSimulationData()));
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}

INSTANTIATE_TEST_SUITE_P(WorldSizes, RefusedFlashbackTests, ::testing::Bool(), [](auto const& info) { return info.param ? "resized_since" : "same_size"; });
