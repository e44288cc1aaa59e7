#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "Base/KivoException.h"
#include "Engine/Impl/CudaMemoryManager.h"
#include "FacadeTestWorld.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"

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
