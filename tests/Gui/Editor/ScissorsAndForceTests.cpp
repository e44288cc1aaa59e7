/*
 * Plays mouse drags with the scissors and the force tool on small worlds and reads back
 * connections and velocities. The scissors take their time from a clock that the fixture replaces
 * by a number, so the fading of the trail is tested without waiting. The tool has to be set before
 * the button goes down, since a drag stays with the tool it began with. Frames must run between
 * mouse events for the editor to see them.
 */
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/ScissorsController.h"

namespace
{
    class ScissorsAndForceTests : public EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // The time stands still unless a test adds to _now.
            ScissorsController::get().setClock([this] { return _now; });
        }
        void TearDown() override
        {
            ScissorsController::get().setOnlyInSelection(false);
            // The test clock holds a pointer to this fixture, so it must be replaced before the
            // fixture is destroyed.
            ScissorsController::get().setClock(readSteadyClockNs);
            EditorTest::TearDown();
        }

        // Three objects at x = 59, 60 and 61 joined by two connections.
        ContentDesc setUpChain()
        {
            auto content = DescCreationService::get().createRectangle({}, {60, 50}, {3, 1}, 1.0f);
            setWorld(content);
            return content;
        }

        size_t connectionsOfObjectAt(float x)
        {
            for (auto const& object : getWorld()._objects) {
                if (std::abs(object._pos.x - x) < 0.1f) {
                    return object._connections.size();
                }
            }
            // Records the failure but does not leave the function, hence the return value after
            // it.
            ADD_FAILURE() << "no object at " << x;
            return 0;
        }

        // In nanoseconds: the tests begin at 1 s.
        int64_t _now = 1'000'000'000;
    };
}

TEST_F(ScissorsAndForceTests, theScissorsCutOnlyTheConnectionsTheMousePathCrosses)
{
    struct Case
    {
        char const* name;
        bool onlyInSelection;
        size_t connectionsAt59;
    };
    std::vector<Case> const cases = {{"everywhere", false, 0}, {"only in the empty selection", true, 1}};
    for (auto const& testCase : cases) {
        setUpChain();
        EditorState::get().setTool(EditTool_Scissors);
        ScissorsController::get().setOnlyInSelection(testCase.onlyInSelection);
        // The path runs down at x = 59.5, between the objects at 59 and 60. The end object at 59
        // has one connection and loses it; with the cut bound to an empty selection it keeps it.
        dragWorld(ImGuiMouseButton_Left, {59.5f, 48.3f}, {59.5f, 52.3f});
        EXPECT_EQ(testCase.connectionsAt59, connectionsOfObjectAt(59)) << testCase.name;
        EXPECT_EQ(1u, connectionsOfObjectAt(61)) << testCase.name << ": the other connection stays";
    }
}

TEST_F(ScissorsAndForceTests, aCutStaysWithTheScissorsWhenTheToolChangesDuringTheDragAndItsTrailFades)
{
    setUpChain();
    EditorState::get().setTool(EditTool_Scissors);
    moveMouse(toView({60.5f, 48.3f}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    runFrame();
    EXPECT_EQ(1u, ScissorsController::get().getTrailLength()) << "a resting mouse adds no trail point";
    EditorState::get().setTool(EditTool_Select);
    moveMouse(toView({60.5f, 52.3f}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    EXPECT_EQ(0u, connectionsOfObjectAt(61));
    EXPECT_EQ(2u, ScissorsController::get().getTrailLength());

    // No time has passed since the last movement, so 0.3 s later the trail is still whole; another
    // 0.2 s make 0.5 s, past its life of 0.4 s.
    _now += 300'000'000;
    runFrame();
    EXPECT_EQ(2u, ScissorsController::get().getTrailLength());
    _now += 200'000'000;
    runFrame();
    EXPECT_EQ(0u, ScissorsController::get().getTrailLength()) << "the trail is gone 0.4 s after the last movement";
}

TEST_F(ScissorsAndForceTests, theForceToolPushesAlongTheDragOnlyWhileTheSimulationRuns)
{
    auto content = solidObjectsAt({{100, 50}});
    setWorld(content);
    auto id = content._objects[0]._id;
    EditorState::get().setTool(EditTool_Force);
    dragWorld(ImGuiMouseButton_Left, {97, 50}, {103, 50});
    EXPECT_FLOAT_EQ(0, getObject(id)._vel.x) << "no force while paused";

    // Without friction the pushed velocity stays, however many time steps pass before the pause.
    auto parameters = _facade->getSimulationParameters();
    parameters.friction.baseValue = 0;
    _facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    _facade->runSimulation();
    EditorState::get().setTool(EditTool_Force);
    dragWorld(ImGuiMouseButton_Left, {97, 50}, {103, 50}, 1);
    _facade->pauseSimulation();
    auto velocity = getObject(id)._vel;
    // Just the direction and a least speed are checked, because the number of time steps during
    // the drag varies.
    EXPECT_GT(velocity.x, 0.05f);
    EXPECT_NEAR(0, velocity.y, 0.02f);
}
