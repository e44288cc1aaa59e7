#include <ostream>
#include <string>
#include <variant>

#include "DeviceThatCannotGrow.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpWorldEditingTestSupport.h"

// The tools that replace the selection or add to the world, on a device that cannot grow: those that need more room
// are refused in plain words and leave the world, the selection and the undo of the last multiplication as they
// were; those that put no more in place of the selection than it held complete.
namespace
{
    struct ReplacementCase
    {
        std::string tool;
        boost::json::object arguments;
    };

    void PrintTo(ReplacementCase const& replacementCase, std::ostream* stream)
    {
        *stream << replacementCase.tool << " " << boost::json::serialize(replacementCase.arguments);
    }
}

class McpRefusedReplacementTests
    : public McpWorldEditingTest
    , public ::testing::WithParamInterface<ReplacementCase>
{};

TEST_P(McpRefusedReplacementTests, anEditWithoutMemoryKeepsTheWorldTheSelectionAndTheUndo)
{
    // A multiplication that can be undone once its copies are selected again, then a block that is selected: a
    // replacement of the block needs room for it and its replacement at once, beyond what a new world's arrays hold.
    _simulationFacade->newSimulation(0, {300, 300}, SimulationParameters());
    callText("create_object", {{"x", 5}, {"y", 5}});
    callText("multiply_selection_grid", {{"horizontal_copies", 2}, {"vertical_copies", 1}, {"horizontal_distance", 2}});
    createRectangle(180, 180, {150, 150});
    auto const worldBefore = objectsFromLeft();
    auto const selectionBefore = selection();

    {
        DeviceThatCannotGrow device;
        EXPECT_EQ(_SimulationFacade::EditMemoryShortageMessage, callError(GetParam().tool, GetParam().arguments));
    }
    EXPECT_EQ(worldBefore, objectsFromLeft());
    auto const selectionAfter = selection();
    EXPECT_EQ(selectionBefore.numObjects, selectionAfter.numObjects);
    EXPECT_EQ(selectionBefore.numClusterObjects, selectionAfter.numClusterObjects);

    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 10}, {"y2", 10}});
    EXPECT_EQ("Reverted the last multiplication. The selection now contains 1 object and 0 energy particles.", callText("undo_multiplication"));
}

INSTANTIATE_TEST_SUITE_P(
    Tools,
    McpRefusedReplacementTests,
    ::testing::Values(
        ReplacementCase{
            "multiply_selection_grid",
            {{"horizontal_copies", 2}, {"vertical_copies", 2}, {"horizontal_distance", 0.3}, {"vertical_distance", 0.2}}},
        ReplacementCase{"multiply_selection_random", {{"copies", 3}}},
        ReplacementCase{"create_rectangle", {{"horizontal_objects", 250}, {"vertical_objects", 250}, {"center_x", 150}, {"center_y", 150}}}),
    [](auto const& info) { return info.param.tool; });

class McpReplacementInPlaceTests : public McpWorldEditingTest
{};

// The block fills a third of a new world's object array: beside its edited copy, it would pass half.
TEST_F(McpReplacementInPlaceTests, aMassEditOfTheSelectionOnADeviceThatCannotGrowCompletes)
{
    _simulationFacade->newSimulation(0, {300, 300}, SimulationParameters());
    createRectangle(180, 180, {150, 150});

    {
        DeviceThatCannotGrow device;
        EXPECT_EQ(
            "Modified energies of 32,400 objects and 0 genomes in the selection.",
            callText("apply_mass_operations", {{"restrict_to_selection", true}, {"min_energy", 7}, {"max_energy", 7}}));
    }
    auto const objects = world()._objects;
    ASSERT_EQ(32400u, objects.size());
    for (auto const& object : objects) {
        ASSERT_EQ(7.0f, std::get<SolidDesc>(object._type)._energy);
    }
    EXPECT_EQ(32400u, selection().numObjects);
}

// An undo needs no room beyond what the copies free: here the copies fill half of a new world's object array, and
// the original would pass that if it came back beside them.
TEST_F(McpReplacementInPlaceTests, anUndoOnADeviceThatCannotGrowCompletes)
{
    _simulationFacade->newSimulation(0, {300, 300}, SimulationParameters());
    createRectangle(50, 50, {30, 30});
    auto const original = objectsFromLeft();
    callText("multiply_selection_grid", {{"horizontal_copies", 5}, {"vertical_copies", 4}, {"horizontal_distance", 51}, {"vertical_distance", 51}});
    ASSERT_EQ(50000u, selection().numObjects);

    {
        DeviceThatCannotGrow device;
        EXPECT_EQ("Reverted the last multiplication. The selection now contains 2,500 objects and 0 energy particles.", callText("undo_multiplication"));
    }
    auto const restored = objectsFromLeft();
    ASSERT_EQ(original.size(), restored.size());
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(original[i]._pos, restored[i]._pos) << i;
    }
}
