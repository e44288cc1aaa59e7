#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "Base/KivoException.h"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"
#include "Engine/Impl/TOProvider.h"
#include "FacadeTestWorld.h"
#include "GpuRuntime/GpuRuntime.h"
#include "LogRecorder.h"

// An edit whose content finds no memory, in host memory (the transfer arrays that the description becomes) or on the
// device (the device's transfer arrays, the world's own arrays), is refused in plain words, and the world and the
// selection are as they were: a replacement of the selection removes nothing before it has the room for its content.
// Once there is memory, the edit completes.
namespace
{
    // The converter's host arrays only grow: a case that meets a short host brings more solids than any other of this
    // program puts through it, the device cases included, whose content the host converts.
    constexpr int NumCopiesOnTheDevice = 60000;
    constexpr int NumCopiesOnTheHost = 2 * NumCopiesOnTheDevice;

    ContentDesc manySolids(int count)
    {
        ContentDesc result;
        for (int i = 0; i < count; ++i) {
            result._objects.push_back(
                createSolid(1000 + i, {static_cast<float>(i % 250) * 0.4f, static_cast<float>(i / 250 % 200) * 0.4f + static_cast<float>(i / 50000) * 0.1f}));
        }
        return result;
    }

    uint64_t getHeldDeviceBytes()
    {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
        EXPECT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
        return totalBytes - freeBytes;
    }

    struct ShortageCase
    {
        std::string name;
        int numCopies;
        // Makes the memory short, given the device memory that the world holds; lifted by the test.
        std::function<void(uint64_t heldDeviceBytes)> limitMemory;
    };

    struct EditCase
    {
        std::string name;
        std::function<void(_SimulationFacade&, ContentDesc const&)> edit;
        size_t objectsLeftOfTheWorld;  // of the small world, whose solids of y = 40 are selected
    };

    void PrintTo(ShortageCase const& shortageCase, std::ostream* stream)
    {
        *stream << shortageCase.name;
    }

    void PrintTo(EditCase const& editCase, std::ostream* stream)
    {
        *stream << editCase.name;
    }

    void liftLimits()
    {
        _TOProvider::testOnly_setLargestArrayBytes(0);
        GpuRuntime::testOnly_setMemoryCapacity(0);
    }

    std::vector<ShortageCase> const ShortageCases = {
        {"host_transfer_arrays", NumCopiesOnTheHost, [](uint64_t) { _TOProvider::testOnly_setLargestArrayBytes(NumCopiesOnTheHost * sizeof(ObjectTO) - 1); }},
        {"device_transfer_arrays", NumCopiesOnTheDevice, [](uint64_t heldBytes) { GpuRuntime::testOnly_setMemoryCapacity(heldBytes); }},
        // Room for the transfer arrays, not for the world's arrays, which take several times as much.
        {"device_world_arrays",
         NumCopiesOnTheDevice,
         [](uint64_t heldBytes) { GpuRuntime::testOnly_setMemoryCapacity(heldBytes + 2 * NumCopiesOnTheDevice * sizeof(ObjectTO)); }},
    };

    std::vector<EditCase> const EditCases = {
        {"replace_selection", [](auto& facade, auto const& content) { facade.replaceSelectedObjects(content); }, 5},
        {"add_and_select", [](auto& facade, auto const& content) { facade.addAndSelectSimulationData(content); }, 10},
    };
}

class RefusedEditTests
    : public FacadeTestWorld
    , public ::testing::WithParamInterface<std::tuple<EditCase, ShortageCase>>
{
protected:
    void TearDown() override
    {
        liftLimits();
        FacadeTestWorld::TearDown();
    }
};

TEST_P(RefusedEditTests, anEditWithoutMemoryForItsContentKeepsTheWorldAndTheSelection)
{
    auto const& [editCase, shortageCase] = GetParam();
    auto const small = createSmallWorld();
    _facade->setSimulationData(small);
    _facade->setSelectionInArea({15, 35}, {65, 45});
    auto const worldBefore = sortedById(_facade->getSimulationData());
    auto const selectionBefore = sortedById(_facade->getSelectedSimulationData(true));
    ASSERT_EQ(5u, selectionBefore._objects.size());
    auto const copies = manySolids(shortageCase.numCopies);

    for (int attempt = 0; attempt < 2; ++attempt) {
        LogRecorder log;
        shortageCase.limitMemory(getHeldDeviceBytes());
        try {
            editCase.edit(*_facade, copies);
            ADD_FAILURE() << "no exception";
        } catch (CudaMemoryAllocationException const& exception) {
            EXPECT_STREQ(_SimulationFacade::EditMemoryShortageMessage, exception.what());
        }
        liftLimits();
        EXPECT_TRUE(log.containsPart("an edit of the world was refused for memory: ")) << ::testing::PrintToString(log.getMessages());
        EXPECT_EQ(worldBefore, sortedById(_facade->getSimulationData())) << attempt;
        EXPECT_EQ(selectionBefore, sortedById(_facade->getSelectedSimulationData(true))) << attempt;
    }
    EXPECT_TRUE(_facade->testOnly_isDataValid());

    // As many as on the device, so that the host arrays stay short of what the host cases bring.
    auto const fewerCopies = manySolids(NumCopiesOnTheDevice);
    editCase.edit(*_facade, fewerCopies);
    EXPECT_EQ(editCase.objectsLeftOfTheWorld + NumCopiesOnTheDevice, _facade->getSimulationData()._objects.size());
    EXPECT_EQ(static_cast<uint32_t>(NumCopiesOnTheDevice), _facade->getSelectionShallowData().numObjects);
    _facade->calcTimesteps(2);
    EXPECT_TRUE(_facade->testOnly_isDataValid());
}

INSTANTIATE_TEST_SUITE_P(
    Allocations,
    RefusedEditTests,
    ::testing::Combine(::testing::ValuesIn(EditCases), ::testing::ValuesIn(ShortageCases)),
    [](auto const& info) { return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name; });

// A replacement that has the memory puts its content in place of the selection with its networks, with new ids.
TEST_F(FacadeTestWorld, aReplacementPutsTheContentInPlaceOfTheSelectionWithNewIds)
{
    _facade->setSimulationData(createSmallWorld());
    _facade->setSelectionInArea({15, 35}, {65, 45});
    auto content = _facade->getSelectedSimulationData(true);
    for (auto& object : content._objects) {
        object._pos.y = 10;
    }

    _facade->replaceSelectedObjects(content);

    auto const world = _facade->getSimulationData();
    ASSERT_EQ(10u, world._objects.size());
    EXPECT_TRUE(world.hasUniqueIds());
    for (auto const& object : world._objects) {
        EXPECT_NE(40.0f, object._pos.y) << object._id;
        EXPECT_FALSE(object._id >= 10 && object._id < 15) << "the replaced objects are gone";
    }
    auto const selection = _facade->getSelectedSimulationData(true);
    ASSERT_EQ(5u, selection._objects.size());
    for (auto const& object : selection._objects) {
        EXPECT_EQ(10.0f, object._pos.y);
    }
}
