/*
 * Plays clicks and drags of the select tool and checks what ends up selected, moved or thrown.
 * World positions are turned into view positions for the mouse, frames run so that the editor
 * handles the input, and the result is read from the summary in EditorState or from the objects
 * themselves. Selections made through the facade need EditorState::updateSelection afterwards,
 * while those made with the mouse reach the summary by themselves. The zoom matters wherever a
 * distance in pixels meets one in world units.
 */
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Editor/EditorState.h"

namespace
{
    class SelectionToolTests : public EditorTest
    {
    protected:
        // A reference to the editor's current summary, so calling it again after a frame gives the
        // new counts.
        static SelectionShallowData const& summary() { return EditorState::get().getSelectionShallowData(); }

        // Releases CTRL and runs one more frame, so that a following plain click is not taken for
        // a CTRL click.
        void clickWithCtrl(RealVector2D const& worldPos)
        {
            setModifiers(true);
            clickWorld(worldPos);
            setModifiers(false);
            runFrame();
        }
    };
}

TEST_F(SelectionToolTests, clicksReplaceTheSelectionAndCtrlClicksToggleSingleObjects)
{
    auto content = solidObjectsAt({{80, 50}, {120, 50}});
    // Three connected objects at x = 98, 100 and 102. The click at 98 selects one directly, and
    // the cluster count adds its two neighbours.
    content.add(DescCreationService::get().createRectangle({}, {100, 30}, {3, 1}, 2.0f), false);
    setWorld(content);

    clickWorld({98, 30});
    EXPECT_EQ(1, summary().numObjects);
    EXPECT_EQ(3, summary().numClusterObjects) << "a click selects the network of the object";

    clickWorld({80, 50});
    EXPECT_EQ(1, summary().numClusterObjects);
    clickWithCtrl({120, 50});
    EXPECT_EQ(2, summary().numObjects);

    clickWorld({80, 50});
    EXPECT_EQ(2, summary().numObjects) << "a click on a selected object keeps the selection for dragging";
    clickWithCtrl({80, 50});
    EXPECT_EQ(1, summary().numObjects);

    clickWithCtrl({60, 70});
    EXPECT_EQ(1, summary().numObjects) << "a CTRL click on empty space changes nothing";
    clickWorld({60, 70});
    EXPECT_TRUE(EditorState::get().isSelectionEmpty());
}

TEST_F(SelectionToolTests, thePickRadiusIsTenPixelsButAtLeastHalfAWorldUnit)
{
    struct Case
    {
        float zoom;
        float offset;
        bool selected;
    };
    // At zoom 2, ten pixels are 5 world units, so 4.5 hits and 5.5 misses. At zoom 100 they would
    // be 0.1 units, so the lower bound of 0.5 decides: 0.4 hits and 0.6 misses.
    std::vector<Case> const cases = {{2, 4.5f, true}, {2, 5.5f, false}, {100, 0.4f, true}, {100, 0.6f, false}};
    for (auto const& testCase : cases) {
        auto content = solidObjectsAt({{100, 50}});
        setWorld(content);
        Viewport::get().setZoomFactor(testCase.zoom);
        clickWorld({100 + testCase.offset, 50});
        EXPECT_EQ(testCase.selected, !EditorState::get().isSelectionEmpty()) << "zoom " << testCase.zoom << ", offset " << testCase.offset;
    }
}

TEST_F(SelectionToolTests, aPausedDragMovesTheSelectionWithTheMouse)
{
    auto content = solidObjectsAt({{100, 50}, {104, 50}});
    setWorld(content);
    // Selects both objects first; pressing on one of them then keeps the selection, so the drag
    // moves the two together.
    _facade->setSelectionInArea({90, 40}, {110, 60});
    EditorState::get().updateSelection();

    dragWorld(ImGuiMouseButton_Left, {100, 50}, {110, 45});
    EXPECT_NEAR(110, getObject(content._objects[0]._id)._pos.x, 0.01f);
    EXPECT_NEAR(45, getObject(content._objects[0]._id)._pos.y, 0.01f);
    EXPECT_NEAR(114, getObject(content._objects[1]._id)._pos.x, 0.01f) << "the whole selection moves";
    // The objects end at x = 110 and 114, so their centre is 112.
    EXPECT_NEAR(112, EditorState::get().getSelectionGeometry(false).centerPosition.x, 0.01f) << "the summary follows";
}

TEST_F(SelectionToolTests, aRunningDragHoldsTheSelectionAtTheCursorAndThrowsItWithTheLastMovement)
{
    // Without friction the thrown velocity stays as it was set, however many time steps the running world computes
    // before the pause.
    auto parameters = _facade->getSimulationParameters();
    parameters.friction.baseValue = 0;
    _facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    auto content = solidObjectsAt({{100, 50}});
    setWorld(content);
    auto id = content._objects[0]._id;
    _facade->runSimulation();
    moveMouse(toView({100, 50}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    // Four frames with 2 units each lead from 100 to 108. The object has to follow in every frame,
    // or the running simulation would carry it off.
    for (int step = 1; step <= 4; ++step) {
        moveMouse(toView({100.0f + 2.0f * static_cast<float>(step), 50}));
        runFrame();
    }
    auto held = getObject(id);
    EXPECT_NEAR(108, held._pos.x, 0.01f) << "held at the cursor while the world runs";
    // A held object has no velocity of its own; it gets one on release.
    EXPECT_NEAR(0, held._vel.x, 0.01f);

    // The last movement, from 108 to 110, comes in the same frame as the release and sets the
    // throw: 2 / 10 = 0.2 along x.
    moveMouse(toView({110, 50}));
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    _facade->pauseSimulation();

    auto thrown = getObject(id);
    EXPECT_NEAR(0.2f, thrown._vel.x, 0.01f) << "thrown with 2 units per frame divided by 10";
    EXPECT_NEAR(0, thrown._vel.y, 0.01f);
    // How far it flew before the pause (and around the world) depends on the machine, not its line.
    EXPECT_NEAR(50, thrown._pos.y, 0.01f) << "released on the line where it was held";
    // One time step moves the object by its velocity, 0.2. The start is the position read after
    // the pause, so the flight before it does not matter.
    _facade->calcTimesteps(1);
    EXPECT_NEAR(thrown._pos.x + 0.2f, getObject(id)._pos.x, 0.01f) << "it flies on by its velocity";
}

TEST_F(SelectionToolTests, aRightDragAcrossMoreThanTheWholeWorldSelectsEverything)
{
    auto content = solidObjectsAt({{1, 1}, {100, 50}, {199, 99}});
    // The first drag is 320 x 180 units, larger than the world both ways, and must take all three
    // objects. The second is just as wide but spans y = 20 to 60, so it takes the one at y = 50;
    // the zoom of 2 brings both drags into view.
    for (auto const& [from, to] : {std::pair{RealVector2D{-60, -40}, RealVector2D{260, 140}}, std::pair{RealVector2D{-60, 20}, RealVector2D{250, 60}}}) {
        setWorld(content);
        Viewport::get().setZoomFactor(2);
        dragWorld(ImGuiMouseButton_Right, from, to);
        auto expected = to.y - from.y > 100 ? 3 : 1;
        EXPECT_EQ(expected, summary().numObjects) << "from " << from.x << ", " << from.y;
    }
}

TEST_F(SelectionToolTests, aRightDragSelectsTheAreaInEveryFrameAndARightClickClearsTheSelection)
{
    setWorld(solidObjectsAt({{90, 40}, {95, 45}, {110, 60}}));
    moveMouse(toView({85, 35}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Right, true);
    runFrame();
    // The rectangle from (85, 35) to (92, 42) holds the object at (90, 40). Drawn on to (100, 50)
    // it also takes in the one at (95, 45); the third, at (110, 60), stays outside throughout.
    moveMouse(toView({92, 42}));
    runFrame();
    EXPECT_EQ(1, summary().numObjects);
    moveMouse(toView({100, 50}));
    runFrame();
    EXPECT_EQ(2, summary().numObjects);
    moveMouse(toView({92, 42}));
    runFrame();
    EXPECT_EQ(1, summary().numObjects) << "the selection follows the rectangle back";
    setMouseButton(ImGuiMouseButton_Right, false);
    runFrame();
    EXPECT_EQ(1, summary().numObjects);

    clickWorld({90, 40});
    EXPECT_EQ(1, summary().numObjects);
    moveMouse(toView({60, 60}));
    runFrame();
    // Pressed and released without a movement in between, which makes it a click and not an area.
    setMouseButton(ImGuiMouseButton_Right, true);
    runFrame();
    setMouseButton(ImGuiMouseButton_Right, false);
    runFrame();
    EXPECT_TRUE(EditorState::get().isSelectionEmpty());
}
