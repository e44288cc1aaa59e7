#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FacadeTestWorld.h"
#include "GrowingSeeds.h"

// A running world grows the selection's networks between the moments its selection is rolled out: a constructor
// joins a new, unselected cell to a selected creature. An edit of the selection's networks takes them as they are
// when it runs, and no edit leaves a connection to an object it removed.
namespace
{
    constexpr uint64_t SelectedId = 1;
    constexpr uint64_t RolledOutId = 2;
    constexpr uint64_t JoinedLaterId = 3;
    constexpr uint64_t ElsewhereId = 4;

    std::set<uint64_t> idsOf(ContentDesc const& world)
    {
        std::set<uint64_t> result;
        for (auto const& object : world._objects) {
            result.insert(object._id);
        }
        return result;
    }

    bool isConnected(ContentDesc const& world, uint64_t id, uint64_t partnerId)
    {
        for (auto const& object : world._objects) {
            if (object._id == id) {
                return std::any_of(
                    object._connections.begin(), object._connections.end(), [&](auto const& connection) { return connection._objectId == partnerId; });
            }
        }
        return false;
    }

    // Ids of the partners that a connection of the world names but the world does not hold.
    std::set<uint64_t> missingPartnerIds(ContentDesc const& world)
    {
        auto const ids = idsOf(world);
        std::set<uint64_t> result;
        for (auto const& object : world._objects) {
            for (auto const& connection : object._connections) {
                if (!ids.contains(connection._objectId)) {
                    result.insert(connection._objectId);
                }
            }
        }
        return result;
    }

    class GrownNetworkEditTests : public FacadeTestWorld
    {
    protected:
        // 1 - 2 connected, 1 selected and 2 rolled out; then 3 joins 2 as a time step would join a new cell, and
        // 4 lies apart.
        void setUpGrownNetwork()
        {
            ContentDesc world;
            world._objects = {
                createSolid(SelectedId, {20, 40}),
                createSolid(RolledOutId, {21, 40}),
                createSolid(JoinedLaterId, {22, 40}),
                createSolid(ElsewhereId, {60, 40})};
            world.addConnection(SelectedId, RolledOutId);
            _facade->setSimulationData(world);
            _facade->setSelection({20, 40}, 0.5f);
            _facade->testOnly_createConnection(RolledOutId, JoinedLaterId);
        }
    };
}

TEST_F(GrownNetworkEditTests, anEditOfTheSelectedNetworksTakesTheObjectsJoinedSinceTheSelectionWasMade)
{
    struct Case
    {
        std::string name;
        std::function<void(_SimulationFacadeImpl&)> edit;
        std::set<uint64_t> keptIds;
        size_t numBrought;
        bool joinedStaysConnected;
    };
    ContentDesc replacement;
    replacement._objects = {createSolid(100, {40, 20})};
    std::vector<Case> const cases = {
        {"delete the networks", [](auto& facade) { facade.removeSelectedObjects(true); }, {ElsewhereId}, 0, false},
        {"replace the selection, as paste over, the multiplier and the mass edit do",
         [&](auto& facade) { facade.replaceSelectedObjects(replacement); },
         {ElsewhereId},
         1,
         false},
        {"cut the connections in the selected networks",
         [](auto& facade) {
             facade.cutConnections({21.5f, 39}, {21.5f, 41}, true, true);
         },
         {SelectedId, RolledOutId, JoinedLaterId, ElsewhereId},
         0,
         false},
        {"delete the selected objects alone", [](auto& facade) { facade.removeSelectedObjects(false); }, {RolledOutId, JoinedLaterId, ElsewhereId}, 0, true},
    };
    for (auto const& testCase : cases) {
        setUpGrownNetwork();
        testCase.edit(*_facade);
        EXPECT_TRUE(_facade->testOnly_isDataValid()) << testCase.name << ": a connection points to a removed object";
        auto const world = _facade->getSimulationData();
        EXPECT_EQ(std::set<uint64_t>(), missingPartnerIds(world)) << testCase.name;
        auto const ids = idsOf(world);
        std::set<uint64_t> kept;
        std::copy_if(ids.begin(), ids.end(), std::inserter(kept, kept.end()), [](uint64_t id) { return id <= ElsewhereId; });
        EXPECT_EQ(testCase.keptIds, kept) << testCase.name;
        EXPECT_EQ(testCase.keptIds.size() + testCase.numBrought, ids.size()) << testCase.name;
        EXPECT_EQ(testCase.joinedStaysConnected, isConnected(world, RolledOutId, JoinedLaterId)) << testCase.name;
        _facade->calcTimesteps(3);
        EXPECT_TRUE(_facade->testOnly_isDataValid()) << testCase.name << ", after time steps";
    }
}

// Seeds that build while they run, all selected: each deletion of the networks, however stale their last roll-out,
// leaves a world that the next steps compute.
TEST_F(GrownNetworkEditTests, deletingTheNetworksOfARunningGrowingWorldLeavesAValidWorld)
{
    for (int round = 0; round < 5; ++round) {
        _facade->setSimulationData(createGrowingSeeds(40, 10, 8.0f));
        _facade->setSelectionInArea({0, 0}, {100, 80});
        _facade->runSimulation();
        auto const selectedAt = _facade->getCurrentTimestep();
        ASSERT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() >= selectedAt + 6; }));
        _facade->removeSelectedObjects(true);
        _facade->pauseSimulation();
        EXPECT_TRUE(_facade->testOnly_isDataValid()) << "round " << round;
        ASSERT_TRUE(_facade->getSimulationData()._objects.empty()) << "round " << round << ": the cells built after the selection belong to its networks";
    }
}

// The edits that change the objects of the selected networks reach the object joined since the selection was made.
TEST_F(GrownNetworkEditTests, aChangeOfTheSelectedNetworksReachesTheObjectJoinedSinceTheSelectionWasMade)
{
    struct Case
    {
        std::string name;
        std::function<void(_SimulationFacadeImpl&)> edit;
        std::function<bool(ObjectDesc const&)> isChanged;
    };
    std::vector<Case> const cases = {
        {"colour", [](auto& facade) { facade.colorSelectedObjects(5, true); }, [](auto const& object) { return object._color == 5; }},
        {"fix", [](auto& facade) { facade.setStatic(true, true); }, [](auto const& object) { return object._isStatic; }},
        {"make sticky", [](auto& facade) { facade.makeSticky(true); }, [](auto const& object) { return object._sticky; }},
    };
    for (auto const& testCase : cases) {
        setUpGrownNetwork();
        testCase.edit(*_facade);
        auto const world = _facade->getSimulationData();
        for (auto const& object : world._objects) {
            EXPECT_EQ(object._id != ElsewhereId, testCase.isChanged(object)) << testCase.name << ", object " << object._id;
        }
    }
}
