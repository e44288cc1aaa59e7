/*
 * Applies mass operations to a small world of known groups and reads the world back to see which
 * objects and genomes were reached. Calls restricted to the selection and calls on the whole world
 * are both covered, and they differ in what they leave behind: the former keeps the selection, the
 * latter clears it. The positions set up here fix the order that objectsFromLeft returns, and the
 * tests address objects by that index.
 */
#include "Engine/Interface/SimulationFlashbackService.h"
#include "McpWorldEditingTestSupport.h"
#include "ObjectEnergy.h"

// Two connected solids, a single solid, a fluid and two creatures of two cells each; the first cell of the
// second creature is a detonator.
class McpMassOperationToolsTests : public McpWorldEditingTest
{
protected:
    // From left to right this gives index 0 and 1 for the connected solids, 2 for the single
    // solid, 3 for the fluid, 4 and 5 for the first creature, 6 and 7 for the second. Changing an
    // x position can break the index-based checks.
    void SetUp() override
    {
        McpWorldEditingTest::SetUp();
        ContentDesc content;
        for (auto const& [type, position] : std::vector<std::pair<ObjectTypeDesc, RealVector2D>>{
                 {SolidDesc(), {20, 20}}, {SolidDesc(), {21, 20}}, {SolidDesc(), {30, 20}}, {FluidDesc(), {40, 20}}}) {
            ObjectDesc object;
            object._type = type;
            object._pos = position;
            content._objects.emplace_back(object);
        }
        // Both solids must already be in the content, since the connection is made by their ids.
        content.addConnection(content._objects[0]._id, content._objects[1]._id);
        _firstCreatureCells = addCreature(content, {{50, 40}, {51, 40}});
        _secondCreatureCells = addCreature(content, {{60, 40}, {61, 40}});
        content.getObjectRef(_secondCreatureCells[0]).getCellRef()._cellType = DetonatorDesc();
        // Comes last, because the engine gets the content as a whole and the detonator has to be
        // part of it.
        _simulationFacade->setSimulationData(content);
    }

    ObjectDesc object(uint64_t id) const { return world().getObjectRef(id); }

    void selectAll() { callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}}); }

    std::vector<uint64_t> _firstCreatureCells;
    std::vector<uint64_t> _secondCreatureCells;
};

TEST_F(McpMassOperationToolsTests, randomValuesAreDrawnOncePerGroup)
{
    selectAll();
    // One-element colour lists and equal glow bounds leave nothing to chance, so their results can
    // be compared with fixed values. Only the energy is really drawn, from 10 to 90.
    EXPECT_EQ(
        "Modified object colors, genome colors, energies, fluid glow of 8 objects and 2 genomes in the selection.",
        callText(
            "apply_mass_operations",
            {{"object_colors", {3}}, {"genome_colors", {6}}, {"min_energy", 10}, {"max_energy", 90}, {"min_glow", 0.5}, {"max_glow", 0.5}}));

    auto objects = objectsFromLeft();
    ASSERT_EQ(8u, objects.size());
    for (auto const& object : objects) {
        EXPECT_EQ(3, object._color);
        EXPECT_GE(energyOf(object), 10.0f);
        EXPECT_LE(energyOf(object), 90.0f);
    }
    // Two separate draws from this range would hardly ever agree, so equal energies show that the
    // connected solids share one draw, as do the two cells of each creature below.
    EXPECT_EQ(energyOf(objects[0]), energyOf(objects[1]));
    EXPECT_EQ(energyOf(objects[4]), energyOf(objects[5]));
    EXPECT_EQ(energyOf(objects[6]), energyOf(objects[7]));
    EXPECT_FLOAT_EQ(0.5f, objects[3].getFluidRef()._glow);
    for (auto const& genome : world()._genomes) {
        for (auto const& node : genome._genes.at(0)._nodes) {
            EXPECT_EQ(6, node._color);
        }
    }
    // In contrast to a run on the whole world, the selection is still there afterwards.
    EXPECT_EQ(8u, selection().numObjects);
    EXPECT_TRUE(world().hasUniqueIds());
}

TEST_F(McpMassOperationToolsTests, theSelectionReachesWholeCreatures)
{
    // A radius of 0.5 around (50, 40) covers only one cell, as its neighbour lies at distance 1.
    // The reply still speaks of 2 objects, since the operation extends to the whole creature.
    callText("select_at", {{"x", 50}, {"y", 40}, {"radius", 0.5}});
    EXPECT_EQ(
        "Modified ages, lineage ids of 2 objects and 1 genome in the selection.",
        callText("apply_mass_operations", {{"min_age", 7}, {"max_age", 7}, {"randomize_lineage_ids", true}}));

    auto content = world();
    ASSERT_EQ(8u, content._objects.size());
    int numAged = 0;
    for (auto const& object : content._objects) {
        if (object.getObjectType() == ObjectType_Cell && object.getCellRef()._age == 7) {
            ++numAged;
            // Looks up a cell by the id it was given in SetUp, so this also relies on object ids
            // staying the same through the operation.
            EXPECT_NE(content.getObjectRef(_secondCreatureCells[1]).getCellRef()._creatureId, object.getCellRef()._creatureId);
        }
    }
    EXPECT_EQ(2, numAged);
    ASSERT_EQ(2u, content._creatures.size());
    EXPECT_NE(content._creatures[0]._lineageId, content._creatures[1]._lineageId);

    callText("select_at", {{"x", 60}, {"y", 40}, {"radius", 0.5}});
    // The count covers both cells of the creature, although only one of them is a detonator and
    // has a countdown to change.
    EXPECT_EQ(
        "Modified detonator countdowns of 2 objects and 1 genome in the selection.",
        callText("apply_mass_operations", {{"min_countdown", 5}, {"max_countdown", 5}}));
    auto detonators = 0;
    for (auto const& object : world()._objects) {
        if (object.getObjectType() == ObjectType_Cell) {
            if (auto const* detonator = std::get_if<DetonatorDesc>(&object.getCellRef()._cellType)) {
                EXPECT_EQ(5, detonator->_countdown);
                ++detonators;
            }
        }
    }
    EXPECT_EQ(1, detonators);
}

TEST_F(McpMassOperationToolsTests, theWholeWorldIsRebuiltWithItsTimeAndStatistics)
{
    // Moves the time on before the operation, so that a rebuild which started again from the
    // initial timestep would be noticed below.
    _simulationFacade->calcTimesteps(3);
    auto timestep = _simulationFacade->getCurrentTimestep();
    // Gives the operation a selection to clear; otherwise the count of 0 further down would prove
    // nothing.
    selectAll();
    EXPECT_EQ(
        "Modified mutation rates, meta-mutation flags of 8 objects and 2 genomes in the whole world.",
        callText(
            "apply_mass_operations",
            {{"restrict_to_selection", false}, {"mutation_rates", {{"cellTypeMutation", {{"nodeProbability", 0.5}}}}}, {"apply_meta_mutations", false}}));

    auto content = world();
    EXPECT_EQ(8u, content._objects.size());
    ASSERT_EQ(2u, content._genomes.size());
    // Only one probability is named in the call. The comparison with otherwise default rates shows
    // that the fields left out end up at their defaults.
    MutationRatesDesc expectedRates;
    expectedRates._cellTypeMutation._nodeProbability = 0.5f;
    for (auto const& genome : content._genomes) {
        EXPECT_FALSE(genome._applyMetaMutations);
        EXPECT_EQ(expectedRates, genome._mutationRates);
    }
    EXPECT_EQ(timestep, _simulationFacade->getCurrentTimestep());
    EXPECT_FALSE(_simulationFacade->isSimulationRunning());
    EXPECT_EQ(0u, selection().numObjects);
    EXPECT_FALSE(SimulationFlashbackService::get().flashbackExists());

    // An empty object still counts as an operation: it sets all rates to their defaults and so
    // takes back the 0.5 from before.
    callText("apply_mass_operations", {{"restrict_to_selection", false}, {"mutation_rates", boost::json::object()}});
    for (auto const& genome : world()._genomes) {
        EXPECT_EQ(MutationRatesDesc(), genome._mutationRates);
    }
}

TEST_F(McpMassOperationToolsTests, badArgumentsAndEmptySelectionsChangeNothing)
{
    // The argument is valid here, so the refusal can come only from the empty selection.
    callText("clear_selection");
    expectRefusedWithoutChange({
        {"apply_mass_operations",
         R"({"object_colors":[1]})",
         "Nothing is selected. Select objects with select_area or select_at first, or set restrict_to_selection to false."},
    });

    // From here on a selection exists, so the refusals below are due to the arguments. A flag of
    // false for randomize_lineage_ids counts as no operation, and a valid colour list next to a
    // bad flag must not be applied on its own.
    selectAll();
    expectRefusedWithoutChange({
        {"apply_mass_operations", "{}", "No operation given."},
        {"apply_mass_operations", R"({"randomize_lineage_ids":false})", "No operation given."},
        {"apply_mass_operations", R"({"restrict_to_selection":"no","object_colors":[1]})", "'restrict_to_selection' must be a boolean."},
        {"apply_mass_operations", R"({"object_colors":[]})", "'object_colors' needs at least 1 integer."},
        {"apply_mass_operations", R"({"object_colors":[10]})", "'object_colors' must be between 0 and 9."},
        {"apply_mass_operations", R"({"genome_colors":3})", "'genome_colors' must be an array of integers."},
        {"apply_mass_operations", R"({"min_energy":5})", "'min_energy' and 'max_energy' must be given together."},
        {"apply_mass_operations", R"({"max_age":5})", "'min_age' and 'max_age' must be given together."},
        {"apply_mass_operations", R"({"min_energy":-1,"max_energy":5})", "'min_energy' must be between 0 and 16777216."},
        {"apply_mass_operations", R"({"min_energy":5,"max_energy":1e30})", "'max_energy' must be between 0 and 16777216."},
        {"apply_mass_operations", R"({"min_glow":0.8,"max_glow":0.2})", "'min_glow' must not be greater than 'max_glow'."},
        {"apply_mass_operations", R"({"min_glow":0.8,"max_glow":1.2})", "'max_glow' must be between 0 and 1."},
        {"apply_mass_operations", R"({"min_countdown":1.5,"max_countdown":3})", "'min_countdown' must be an integer."},
        {"apply_mass_operations", R"({"mutation_rates":5})", "'mutation_rates' must be an object."},
        {"apply_mass_operations", R"({"object_colors":[1],"apply_meta_mutations":1})", "'apply_meta_mutations' must be a boolean."},
    });

    // Checked by hand because only the unknown key has to appear in the error, whatever the rest
    // of its wording.
    auto worldBefore = world();
    auto result = callTool("apply_mass_operations", boost::json::parse(R"({"mutation_rates":{"noSuchMutation":1}})").as_object());
    EXPECT_TRUE(result.at("isError").as_bool());
    EXPECT_NE(std::string::npos, std::string(result.at("content").at(0).at("text").as_string()).find("noSuchMutation"));
    EXPECT_EQ(worldBefore, world());
}
