/*
 * Runs the same two checks against a list of ways to replace the world. Each entry names tool
 * calls, an engine function or both, and the fixture executes them between the preparation and the
 * check. The undo test runs with all entries, the flashback test only with those that don't make a
 * new flashback themselves. A new way of replacing the world therefore needs just an entry in the
 * fitting list.
 */
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "McpWorldEditingTestSupport.h"

// What an agent keeps about the world (the undo of its last multiplication, its flashback) against every way in which
// the world is replaced: the undo is refused in words, the flashback stays as it was made.
namespace
{
    struct ToolCall
    {
        std::string tool;
        boost::json::object arguments;
    };

    // Through the agent's tools, or where no tool does it, through the engine.
    struct Replacement
    {
        // Also becomes the suffix of the test name, so it has to be unique and may contain only
        // letters, digits and underscores. The flashback test additionally looks at its beginning.
        std::string name;
        std::vector<ToolCall> calls;
        // May be null, in which case only the calls are made.
        std::function<void()> replaceInTheEngine;
    };

    // GoogleTest finds this by its name and uses it to show the parameter in its messages.
    void PrintTo(Replacement const& replacement, std::ostream* stream)
    {
        *stream << replacement.name;
    }

    // Has the size of the session's world, so loading it replaces the content without resizing.
    SimulationDesc emptyWorldOfItsSize()
    {
        SimulationDesc result;
        result._worldSize = {100, 80};
        return result;
    }

    // Those that leave the flashback alone; a load makes the loaded world the flashback, as create_flashback says.
    std::vector<Replacement> const ReplacementsKeepingTheFlashback = {
        {"create_simulation", {{"create_simulation", {{"width", 100}, {"height", 80}}}}, nullptr},
        {"resize_world", {{"resize_world", {{"width", 120}, {"height", 90}}}}, nullptr},
        {"resize_world_scaled", {{"resize_world", {{"width", 200}, {"height", 160}, {"scale_content", true}}}}, nullptr},
        {"whole_world_mass_operation", {{"apply_mass_operations", {{"restrict_to_selection", false}, {"mutation_rates", boost::json::object()}}}}, nullptr},
    };
    // The first entry throws inside the replacement and expects the exception to come out again;
    // even then the undo must be refused. For the load, std::nullopt means that there was no
    // error.
    std::vector<Replacement> const OtherReplacements = {
        {"refused_replacement_brought_back",
         {},
         [] { EXPECT_THROW(SimulationSessionService::get().replaceSimulation([] { throw std::runtime_error("refused"); }), std::runtime_error); }},
        {"load", {}, [] { ASSERT_EQ(std::nullopt, SimulationSessionService::get().loadSimulation(emptyWorldOfItsSize())); }},
        {"load_flashback", {{"create_flashback", {}}, {"load_flashback", {}}}, nullptr},
        {"step_backward", {{"step_forward", {}}, {"step_backward", {}}}, nullptr},
    };
}

class McpWorldReplacementTest
    : public McpWorldEditingTest
    , public ::testing::WithParamInterface<Replacement>
{
protected:
    // Tool calls run in their listed order, which matters for pairs such as step_forward and
    // step_backward, where the second needs what the first left behind.
    void replaceTheWorld()
    {
        for (auto const& call : GetParam().calls) {
            callText(call.tool, call.arguments);
        }
        if (GetParam().replaceInTheEngine) {
            GetParam().replaceInTheEngine();
        }
    }
};

class McpUndoAfterReplacementTests : public McpWorldReplacementTest
{};

TEST_P(McpUndoAfterReplacementTests, theUndoOfAMultiplicationIsRefusedOnceTheWorldWasReplaced)
{
    callText("create_object", {{"x", 50}, {"y", 50}});
    // Two copies by one turn the single object into two, the number that the rectangle created
    // below selects again.
    callText("multiply_selection_grid", {{"horizontal_copies", 2}, {"vertical_copies", 1}, {"horizontal_distance", 2}});
    replaceTheWorld();
    // As many objects selected as the multiplication left: only the world tells them apart.
    createRectangle(2, 1, {20, 20});

    // The refusal must also have no side effects: the rectangle and its selection stay as they
    // are.
    expectRefusedWithoutChange({{"undo_multiplication", "{}", "The world has been replaced since the last multiplication, so it can no longer be undone."}});
}

INSTANTIATE_TEST_SUITE_P(
    Replacements,
    McpUndoAfterReplacementTests,
    ::testing::ValuesIn([] {
        // A copy, so that appending the other entries leaves the shared list unchanged for the
        // flashback tests.
        auto result = ReplacementsKeepingTheFlashback;
        result.insert(result.end(), OtherReplacements.begin(), OtherReplacements.end());
        return result;
    }()),
    [](auto const& info) { return info.param.name; });

class McpFlashbackAfterReplacementTests : public McpWorldReplacementTest
{};

TEST_P(McpFlashbackAfterReplacementTests, theFlashbackThatTheAgentMadeIsKept)
{
    callText("create_object", {{"x", 10}, {"y", 10}});
    callText("step_forward", {{"count", 3}});
    callText("create_flashback");
    // Read right after the flashback was made, at time step 3, as the reference for the comparison
    // at the end.
    auto const flashbackWorld = world();
    // Moves the world on to step 5, so that loading the flashback has to bring back an earlier
    // state even if a replacement changes little.
    callText("step_forward", {{"count", 2}});
    replaceTheWorld();

    auto const answer = callText("load_flashback");
    EXPECT_EQ((IntVector2D{100, 80}), _simulationFacade->getWorldSize());
    EXPECT_EQ(3u, _simulationFacade->getCurrentTimestep());
    EXPECT_EQ(flashbackWorld, world());
    // Only the two resize entries leave the world with another size, so the answer must mention
    // the restored size for them and must not mention it for the others.
    auto const resized = GetParam().name.starts_with("resize_world");
    EXPECT_EQ(resized, answer.find("The world has its size of 100 x 80 again") != std::string::npos) << answer;
}

INSTANTIATE_TEST_SUITE_P(Replacements, McpFlashbackAfterReplacementTests, ::testing::ValuesIn(ReplacementsKeepingTheFlashback), [](auto const& info) {
    return info.param.name;
});
