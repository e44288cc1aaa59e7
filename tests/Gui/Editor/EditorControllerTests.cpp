/*
 * Checks what the editor controller does with a selection: copying, pasting, deleting, deselecting
 * and making it static, and also how the network option combines with SHIFT and how the options
 * are stored. The tests select in the engine and then refresh the cached summary in the editor
 * state, which would otherwise still describe the earlier selection. Modifier keys reach the state
 * through processed frames, so such tests run frames before they act.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "EditorTest.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/SimulationInteractionController.h"

namespace
{
    class EditorControllerTests : public EditorTest
    {
    protected:
        // Two unconnected solids and a network of three.
        void setUpWorld()
        {
            // Five objects in all. The rectangle of 3 x 1 around (60, 40) has its objects at x =
            // 59, 60 and 61.
            auto content = solidObjectsAt({{20, 20}, {30, 20}});
            content.add(DescCreationService::get().createRectangle({}, {60, 40}, {3, 1}, 1.0f), false);
            setWorld(content);
        }

        // The radius of 0.5 is below the spacing of 1 in the network, so a selection at (59, 40)
        // takes one object directly and reaches the other two through their connections.
        void selectAt(RealVector2D const& pos)
        {
            _facade->setSelection(pos, 0.5f);
            EditorState::get().updateSelection();
        }

        static EditorController& controller() { return EditorController::get(); }
    };
}

// Copy and paste are long work, each finished before the next.
TEST_F(EditorControllerTests, pasteCentresACopyOnTheViewAndKeepsTheClipboardWhereItWasCopied)
{
    setUpWorld();
    selectAt({59, 40});
    EXPECT_FALSE(controller().isCopyAvailable());
    controller().onCopy();
    LongWorkController::get().finish();
    EXPECT_TRUE(controller().isCopyAvailable());

    // The view moves after the copy, so the paste has to follow the view and not the place of the
    // original.
    Viewport::get().setCenterInWorldPos({150, 70});
    controller().onPaste();
    LongWorkController::get().finish();
    controller().onPaste();
    LongWorkController::get().finish();
    // The first paste changes the selection, yet the second one still inserts the copied three: 5
    // + 3 + 3 = 11.
    auto world = getWorld();
    ASSERT_EQ(11u, world._objects.size()) << "the whole network was copied and pasted twice";
    auto selected = _facade->getSelectedSimulationData(true);
    ASSERT_EQ(3u, selected._objects.size()) << "the last paste is the selection";
    auto center = DescEditService::get().getCenter(selected);
    EXPECT_NEAR(150, center.x, 0.01f);
    EXPECT_NEAR(70, center.y, 0.01f);
    EXPECT_EQ(3, EditorState::get().getSelectionShallowData().numClusterObjects) << "the summary was refreshed";
}

// SHIFT inverts the stored option while it is held. Deleting the network leaves 5 - 3 = 2 objects,
// deleting the selected object alone leaves 5 - 1 = 4.
TEST_F(EditorControllerTests, editOperationsActOnTheDirectSelectionOrOnWholeNetworksAsTheEffectiveOptionSays)
{
    struct Case
    {
        char const* name;
        bool storedOption;
        bool shift;
        size_t remainingObjects;
    };
    std::vector<Case> const cases = {
        {"networks", true, false, 2},
        {"networks, SHIFT held", true, true, 4},
        {"selected objects", false, false, 4},
        {"selected objects, SHIFT held", false, true, 2},
    };
    for (auto const& testCase : cases) {
        setUpWorld();
        selectAt({59, 40});
        EditorState::get().setApplyToNetworksOption(testCase.storedOption);
        setModifiers(false, false, testCase.shift);
        // The frames carry the key state into the editor state before the deletion; the same is
        // done after the release, so that the next case does not start with SHIFT.
        runFrames(2);
        controller().onDelete();
        EXPECT_EQ(testCase.remainingObjects, getWorld()._objects.size()) << testCase.name;
        setModifiers(false);
        runFrames(2);
    }
}

// SetUp stores the option as true, so it stays true while SHIFT is ignored and turns false once
// edit mode follows the key.
TEST_F(EditorControllerTests, theShiftModifierIsOnlyFollowedInEditMode)
{
    SimulationInteractionController::get().setEditMode(false);
    setModifiers(false, false, true);
    runFrames(2);
    EXPECT_TRUE(EditorState::get().isApplyToNetworks());
    SimulationInteractionController::get().setEditMode(true);
    runFrames(2);
    EXPECT_FALSE(EditorState::get().isApplyToNetworks());
}

// The mean of (0.2, 0) and (0, 0.4) is (0.1, 0.2), which neither object had before.
TEST_F(EditorControllerTests, makingASelectionStaticGivesItsObjectsTheirMeanVelocity)
{
    auto content = solidObjectsAt({{20, 20}, {22, 20}});
    content._objects[0]._vel = {0.2f, 0};
    content._objects[1]._vel = {0, 0.4f};
    setWorld(content);
    _facade->setSelectionInArea({10, 10}, {30, 30});
    EditorState::get().updateSelection();

    // Done first, while the velocities still differ; after the averaging a change by this call
    // could not be told apart.
    controller().onSetStatic(false);
    auto world = getWorld();
    EXPECT_FLOAT_EQ(0.2f, world._objects[0]._vel.x) << "making it non-static leaves the velocities";
    controller().onSetStatic(true);
    world = getWorld();
    for (auto const& object : world._objects) {
        EXPECT_TRUE(object._isStatic);
        EXPECT_NEAR(0.1f, object._vel.x, 1e-4f);
        EXPECT_NEAR(0.2f, object._vel.y, 1e-4f);
    }
}

TEST_F(EditorControllerTests, deselectAndDeleteAreOfferedOnlyForANonEmptySelectionWithoutInspections)
{
    setUpWorld();
    EXPECT_FALSE(controller().isDeselectAvailable());
    EXPECT_FALSE(controller().isDeleteAvailable());
    selectAt({20, 20});
    EXPECT_TRUE(controller().isDeselectAvailable());
    EXPECT_TRUE(controller().isDeleteAvailable());
    EditorState::get().setInspectedEntities({EnergyDesc()});
    EXPECT_FALSE(controller().isDeleteAvailable());
    // The inspection is still set here, and deselecting empties the selection all the same.
    controller().onDeselect();
    EXPECT_FALSE(controller().hasSelection());
}

TEST_F(EditorControllerTests, theEditingOptionsSurviveARestartAndAnUnknownToolNumberIsKept)
{
    auto& state = EditorState::get();
    state.setTool(11);
    state.setApplyToNetworksOption(false);
    // Option false and modifier true give an effective value of true, so storing the effective
    // value by mistake would show below.
    state.setApplyToNetworksModifier(true);
    state.setGlueOnContact(true);
    // Shutdown writes the options to the settings.
    controller().shutdown();
    state.setTool(0);
    state.setApplyToNetworksOption(true);
    state.setGlueOnContact(false);

    auto& settings = GlobalSettings::get();
    // The fallback of each read differs from the expected value, so an entry that was not written
    // fails the test.
    EXPECT_EQ(11, settings.getInt("editors.tool", 0));
    EXPECT_FALSE(settings.getBool("editors.apply to networks", true)) << "the stored option, not the SHIFT-flipped one";
    EXPECT_TRUE(settings.getBool("editors.glue on contact", false));
    // The settings outlive the test, so the values that SetUp uses are put back.
    settings.setInt("editors.tool", 0);
    settings.setBool("editors.apply to networks", true);
    settings.setBool("editors.glue on contact", false);
}
