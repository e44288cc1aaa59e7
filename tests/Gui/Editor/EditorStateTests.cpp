/*
 * Checks the editor state's two stores: the cached summary of the engine's selection and the
 * inspected entities, which are found by id. The summary changes when it is refreshed or cleared,
 * not when the engine's selection does, so a test has to call the refresh after selecting. The
 * geometry is asked for either the selected objects or their whole networks.
 */
#include <gtest/gtest.h>

#include "Data/DescriptionServices/DescEditService.h"
#include "EditorTest.h"
#include "Gui/Editor/EditorState.h"

namespace
{
    class EditorStateTests : public EditorTest
    {};

    EnergyDesc energyWithId(uint64_t id, float energy)
    {
        EnergyDesc result;
        result._id = id;
        result._energy = energy;
        return result;
    }
}

// Creatures alone do not make a selection, while objects reached through their networks do.
TEST_F(EditorStateTests, aSelectionCountsAsEmptyOnlyWithoutObjectsParticlesAndSpawningPoints)
{
    struct Case
    {
        char const* name;
        std::function<void(SelectionShallowData&)> fill;
        bool empty;
    };
    std::vector<Case> const cases = {
        {"nothing", [](auto&) {}, true},
        {"creatures only", [](auto& data) { data.numCreatures = 2; }, true},
        {"spawning points only", [](auto& data) { data.numSpawningPoints = 1; }, false},
        {"energy particles only", [](auto& data) { data.numParticles = 3; }, false},
        {"objects reached through their networks only", [](auto& data) { data.numClusterObjects = 4; }, false},
    };
    auto& state = EditorState::get();
    for (auto const& testCase : cases) {
        state.clearSelectionData();
        // The cast writes into the state's own summary, so a case can set one number without
        // building a matching selection in the engine. Clearing beforehand keeps the numbers of
        // earlier cases out.
        auto& data = const_cast<SelectionShallowData&>(state.getSelectionShallowData());
        testCase.fill(data);
        EXPECT_EQ(testCase.empty, state.isSelectionEmpty()) << testCase.name;
    }
}

TEST_F(EditorStateTests, theSelectionSummaryFollowsTheEngineAndItsGeometryPicksTheExtent)
{
    auto content = DescCreationService::get().createRectangle({}, {60, 40}, {3, 1}, 1.0f);
    content.add(solidObjectsAt({{150, 80}}), false);
    setWorld(content);
    _facade->setSelection({59, 40}, 0.5f);
    auto& state = EditorState::get();
    EXPECT_TRUE(state.isSelectionEmpty()) << "the cache is only refreshed on request";

    state.updateSelection();
    EXPECT_FALSE(state.isSelectionEmpty());
    EXPECT_EQ(1, state.getSelectionShallowData().numObjects);
    EXPECT_EQ(3, state.getSelectionShallowData().numClusterObjects);
    // The flag picks the extent: the selected object alone at x = 59, or its network from 59 to 61
    // with its centre at 60.
    auto direct = state.getSelectionGeometry(false);
    auto networks = state.getSelectionGeometry(true);
    EXPECT_NEAR(59, direct.centerPosition.x, 0.01f);
    EXPECT_NEAR(60, networks.centerPosition.x, 0.01f);
    EXPECT_NEAR(59, networks.minX, 0.01f);
    EXPECT_NEAR(61, networks.maxX, 0.01f);
    // A single object has an extent without width.
    EXPECT_NEAR(direct.minX, direct.maxX, 0.01f);
}

TEST_F(EditorStateTests, inspectedEntitiesAreKeyedByIdWithTheFirstOfDuplicatesKeptAndLaterAdditionsReplacing)
{
    auto& state = EditorState::get();
    // Id 7 comes twice with energies 1 and 2; the first one stays, whereas the later addition with
    // energy 5 replaces it.
    state.setInspectedEntities({energyWithId(7, 1), energyWithId(7, 2), energyWithId(8, 3)});
    EXPECT_TRUE(state.isEntityInspected(7));
    EXPECT_TRUE(state.isEntityInspected(8));
    EXPECT_FLOAT_EQ(1, std::get<EnergyDesc>(state.getInspectedEntity(7))._energy);

    state.addInspectedEntity(energyWithId(7, 5));
    EXPECT_FLOAT_EQ(5, std::get<EnergyDesc>(state.getInspectedEntity(7))._energy);
    // An unknown id throws, so callers have to ask isEntityInspected first.
    EXPECT_THROW(state.getInspectedEntity(9), std::out_of_range);

    state.setInspectedEntities({});
    EXPECT_FALSE(state.hasInspectedEntities());
}
