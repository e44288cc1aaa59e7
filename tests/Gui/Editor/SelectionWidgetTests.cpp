/*
 * Works the controls that float around a selection as a user would: the summary label, the action
 * bar with its popups and the rotation handle. The fixture makes a world with a selected network
 * and computes where the bar's buttons are from its layout, since they show pictograms instead of
 * text to search for. Clicks and keys go in, a few frames let windows open and lay themselves out,
 * and then the world, the drawn text or ImGui's own window state is checked. The last tests place
 * a selection so that the bar lands at the bottom, where it meets the dock and the edge of the
 * screen.
 */
#include <algorithm>
#include <cmath>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "EditorTest.h"
#include "Gui/Editor/EditorIcons.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/MultiplierWidget.h"
#include "Gui/Editor/SelectionWidget.h"

namespace
{
    // Sets up the selection and finds the windows that the tests click in.
    class SelectionWidgetTests : public EditorTest
    {
    protected:
        // Two solids 4 apart and a network of three, the network selected directly by one of its objects.
        ContentDesc setUpSelection()
        {
            // The singles lie at y = 40 and the network at y = 50, so tests can tell them apart by
            // y > 45.
            auto content = solidObjectsAt({{90, 40}, {94, 40}});
            content.add(DescCreationService::get().createRectangle({}, {100, 50}, {3, 1}, 2.0f), false);
            setWorld(content);
            // The radius takes in the object at x = 98 alone. One object is thus selected directly
            // and three through the network, which lets the tests see which count is used.
            _facade->setSelection({98, 50}, 0.5f);
            EditorState::get().updateSelection();
            runFrames(2);
            return content;
        }

        // Buttons of the action bar by group and place; the groups hold 3, 3, 1, 2 and 2 buttons.
        static ImVec2 actionBarButton(int group, int index)
        {
            auto bar = findWindow("##selectionActionBar");
            EXPECT_TRUE(bar.has_value());
            std::vector<int> const groupSizes = {3, 3, 1, 2, 2};
            auto x = bar->pos.x + 5;
            // Skips the groups before: a group of 3 takes 3 * 40 for the buttons, 2 * 2 for the
            // gaps, 6 for its padding and 10 up to the next group, 140 in all.
            for (int g = 0; g < group; ++g) {
                x += 40.0f * groupSizes[g] + 2.0f * (groupSizes[g] - 1) + 6 + 10;
            }
            // The middle of the button: 3 of padding, 42 per button before it and half of its 40.
            // Button 1 of group 0 is at 5 + 3 + 42 + 20 = 70 from the bar's left edge.
            return {x + 3 + 42.0f * index + 20, bar->pos.y + 5 + 3 + 20};
        }

        // The popup opened last; popups carry generated window names.
        static std::optional<WindowRect> openPopupWindow()
        {
            auto const& popups = GImGui->OpenPopupStack;
            // A popup that was asked for but not yet drawn has no window, which counts as not
            // open.
            if (popups.empty() || !popups.back().Window) {
                return std::nullopt;
            }
            return WindowRect{popups.back().Window->Pos, popups.back().Window->Size};
        }

        void clickActionBarButton(int group, int index)
        {
            clickAt(actionBarButton(group, index));
            // The popup opens or the edit takes effect with the frames after the click.
            runFrame();
        }
    };
}

TEST_F(SelectionWidgetTests, theSummaryCountsWhatIsSelected)
{
    // One selection and its label. The networks flag decides whether the cluster count or the
    // count of directly selected objects is shown.
    struct Case
    {
        std::function<void(SelectionShallowData&)> fill;
        bool networks;
        std::string text;
    };
    // The cases cover singular and plural, the comma between thousands, and kinds with a count of
    // zero, which are left out: two particles alone give no "0 objects".
    std::vector<Case> const cases = {
        {[](auto& s) { s.numObjects = 1; }, false, "1 object"},
        {[](auto& s) {
             s.numObjects = 1234;
             s.numClusterObjects = 2000;
         },
         false,
         "1,234 objects"},
        {[](auto& s) {
             s.numObjects = 1;
             s.numClusterObjects = 2000;
         },
         true,
         "2,000 objects"},
        {[](auto& s) { s.numParticles = 2; }, false, "2 energy particles"},
        {[](auto& s) {
             s.numObjects = 3;
             s.numCreatures = 1;
             s.numParticles = 1;
             s.numSpawningPoints = 2;
         },
         false,
         "3 objects  \xc2\xb7  1 creature  \xc2\xb7  1 energy particle  \xc2\xb7  2 spawning points"},
    };
    for (auto const& testCase : cases) {
        // Starts with all counts at zero, so a case names just those it needs.
        SelectionShallowData summary = {};
        testCase.fill(summary);
        EXPECT_EQ(testCase.text, SelectionWidget::createSummaryText(summary, testCase.networks));
    }
}

TEST_F(SelectionWidgetTests, theActionBarShowsOnlyForTheSelectToolAndHidesWhileTheMouseDrags)
{
    setUpSelection();
    EXPECT_TRUE(drawnText().contains("3 objects"));
    EXPECT_TRUE(findWindow("##selectionActionBar").has_value());
    auto bar = findWindow("##selectionActionBar");
    EXPECT_FLOAT_EQ(533, bar->size.x);
    // The height follows from the layout that actionBarButton relies on: 5 + 3 + 40 + 3 + 5 = 56.
    EXPECT_FLOAT_EQ(56, bar->size.y);

    // The third argument is SHIFT; the label changes from the network's three objects to the
    // single one clicked.
    setModifiers(false, false, true);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("1 object")) << "SHIFT counts the directly selected objects";
    setModifiers(false);
    runFrames(2);

    moveMouse(toView({98, 50}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrames(2);
    // ImGui keeps a window it has drawn once, so finding it by name proves nothing; Active tells
    // whether it is drawn now.
    EXPECT_FALSE(ImGui::FindWindowByName("##selectionActionBar")->Active) << "hidden while the selection is dragged";
    EXPECT_TRUE(drawnText().contains("3 objects")) << "the label stays";
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrames(2);
    EXPECT_TRUE(ImGui::FindWindowByName("##selectionActionBar")->Active);

    EditorState::get().setTool(EditTool_Rectangle);
    runFrames(2);
    EXPECT_FALSE(drawnText().contains("3 objects"));
}

TEST_F(SelectionWidgetTests, theActionBarButtonsShowPictogramsOfTheIconFont)
{
    setUpSelection();
    // The groups of 3, 3, 1, 2 and 2 buttons add up to 11.
    EXPECT_EQ(11, expectPictogramsOnlyIn("##selectionActionBar").size()) << drawnText().describe();
}

TEST_F(SelectionWidgetTests, theColourAndStickinessPopupsChangeOnlyTheSelectedNetwork)
{
    setUpSelection();
    clickActionBarButton(0, 0);
    auto popup = openPopupWindow();
    ASSERT_TRUE(popup.has_value()) << "the colour popup";
    // The fifth colour field of the row.
    auto const& style = ImGui::GetStyle();
    // Fields are 24 wide with the style's spacing between them, so four of them lie before the
    // fifth and 12 leads to its middle. Counted from 0 it has the colour 4 that is checked below.
    ImVec2 field{popup->pos.x + style.WindowPadding.x + 4 * (24 + style.ItemSpacing.x) + 12, popup->pos.y + style.WindowPadding.y + 12};
    clickAt(field);
    runFrames(2);
    for (auto const& object : getWorld()._objects) {
        auto inNetwork = object._pos.y > 45;
        EXPECT_EQ(inNetwork ? 4 : 0, object._color) << object._pos.x << ", " << object._pos.y;
    }
    // The chosen colour also becomes the editor's current one.
    EXPECT_EQ(4, EditorState::get().getColor());

    clickActionBarButton(0, 1);
    clickText("Make sticky");
    runFrames(2);
    for (auto const& object : getWorld()._objects) {
        EXPECT_EQ(object._pos.y > 45, object._sticky);
    }
}

TEST_F(SelectionWidgetTests, deleteIsDisabledWhileEntitiesAreInspected)
{
    setUpSelection();
    // One inspected entity is enough to disable the button; its content plays no part.
    EditorState::get().setInspectedEntities({EnergyDesc()});
    runFrames(2);
    clickActionBarButton(3, 1);
    // Two singles and three network objects: the click had no effect.
    EXPECT_EQ(5u, getWorld()._objects.size());

    EditorState::get().setInspectedEntities({});
    runFrames(2);
    clickActionBarButton(3, 1);
    // The whole network goes, although one of its objects is selected directly, and the two
    // singles remain.
    EXPECT_EQ(2u, getWorld()._objects.size());
}

TEST_F(SelectionWidgetTests, draggingTheHandleRotatesTheSelectionWithThePointer)
{
    setUpSelection();
    // With true the geometry covers the entire network, so its centre is (100, 50) and not the
    // selected object at 98.
    auto geometry = EditorState::get().getSelectionGeometry(true);
    auto center = toView(geometry.centerPosition);
    auto handle = findWindow("##selectionRotationHandle");
    ASSERT_TRUE(handle.has_value());
    ImVec2 handleCenter{handle->pos.x + handle->size.x / 2, handle->pos.y + handle->size.y / 2};
    // The handle stands straight above the centre, and y grows downwards on the screen, so the
    // difference is the radius.
    auto radius = center.y - handleCenter.y;

    moveMouse(handleCenter);
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    // A quarter turn clockwise on the screen in small steps, through the pointer's direction.
    for (int step = 1; step <= 9; ++step) {
        // Goes from -90 degrees, which is up, to 0, which is right, in nine steps of 10 degrees;
        // the first leads to -80.
        auto angle = -1.5707964f + 1.5707964f * static_cast<float>(step) / 9.0f;
        moveMouse({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
        runFrame();
    }
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrames(2);

    auto world = getWorld();
    for (auto const& object : world._objects) {
        // Leaves out the singles at (90, 40) and (94, 40), which must not turn. The chain had x =
        // 98, 100 and 102 and now has 100 throughout.
        if (object._pos.y > 45 || object._pos.x > 95) {
            EXPECT_NEAR(100, object._pos.x, 0.05f) << "the horizontal chain stands upright";
        }
    }
}

TEST_F(SelectionWidgetTests, theTransformPopupMovesAndTurnsTheSelectionByTheTypedValues)
{
    setUpSelection();
    clickActionBarButton(4, 1);
    ASSERT_TRUE(drawnText().contains("Position X")) << drawnText().describe();
    auto label = drawnText().find("Position X");
    // The number field is left of the "-" and "+" buttons, which stand left of the label.
    ImVec2 field{label->first.x - 120, (label->first.y + label->second.y) / 2};
    typeOver(field, "120");
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);
    auto center = EditorState::get().getSelectionGeometry(true).centerPosition;
    // The typed value is the new x of the selection's centre, and y keeps its 50.
    EXPECT_NEAR(120, center.x, 0.01f);
    EXPECT_NEAR(50, center.y, 0.01f);
}

// A selection from the top of the view to its bottom puts the action bar at the bottom, over the edit dock: the bar is
// in front, whatever put the dock in front before (a click on it, a click in the world, both coming in one frame).
TEST_F(SelectionWidgetTests, theActionBarIsInFrontOfTheEditDockItCovers)
{
    // The column at x = 60 reaches from y = 14 to 86 and makes the tall selection; the object at
    // (120, 50) is there to be clicked outside of it.
    setWorld(solidObjectsAt({{60, 14}, {60, 38}, {60, 62}, {60, 86}, {120, 50}}));
    auto selectColumn = [this] {
        _facade->setSelectionInArea({55, 5}, {65, 95});
        EditorState::get().updateSelection();
        runFrames(2);
    };
    // Puts the mouse in the middle of the area shared by bar and dock and asks ImGui which window
    // it hovers, which is the one in front there. Failures come back as text, so that they show up
    // in the comparison.
    auto frontWindowAtOverlap = [this]() -> std::string {
        auto bar = findWindow("##selectionActionBar");
        auto dock = findWindow("##editDock");
        if (!bar || !dock) {
            return "no bar or no dock";
        }
        ImVec2 min{std::max(bar->pos.x, dock->pos.x), std::max(bar->pos.y, dock->pos.y)};
        ImVec2 max{std::min(bar->pos.x + bar->size.x, dock->pos.x + dock->size.x), std::min(bar->pos.y + bar->size.y, dock->pos.y + dock->size.y)};
        if (min.x >= max.x || min.y >= max.y) {
            return "no overlap";
        }
        moveMouse({(min.x + max.x) / 2, (min.y + max.y) / 2});
        runFrame();
        // The hovered window may be a child, so its root is the one to name.
        return GImGui->HoveredWindow ? GImGui->HoveredWindow->RootWindow->Name : "none";
    };
    struct Case
    {
        std::string name;
        std::function<void()> before;
    };
    for (auto const& c : std::vector<Case>{
             {"the dock clicked",
              [this] {
                  auto dock = findWindow("##editDock");
                  ASSERT_TRUE(dock);
                  clickAt({dock->pos.x + 25, dock->pos.y + dock->size.y / 2});
              }},
             {"an object clicked in the world",
              [this] {
                  clickWorld({120, 50});
              }},
             // As when both first came in one frame, the dock after the bar: whatever put it there.
             {"the dock put in front of the bar", [] { ImGui::BringWindowToDisplayFront(ImGui::FindWindowByName("##editDock")); }},
         }) {
        SCOPED_TRACE(c.name);
        // The click may change the selection, so the column is selected again afterwards and the
        // bar has to come to the front by itself.
        c.before();
        runFrames(2);
        selectColumn();
        EXPECT_EQ("##selectionActionBar", frontWindowAtOverlap());
    }
}

// The multiplier's popup opened from a bar at the bottom of the screen fits there in grid mode; the random mode's panel is
// taller, and the popup moves up so that its Build button stays on the screen.
TEST_F(SelectionWidgetTests, theMultiplierPopupStaysOnTheScreenWhenItsModeChanges)
{
    // The popup must open in the lower grid mode, so that the switch to random mode makes it grow
    // while it is open.
    MultiplierWidget::get().setMode(0);
    setWorld(solidObjectsAt({{60, 14}, {60, 38}, {60, 62}, {60, 86}}));
    _facade->setSelectionInArea({55, 5}, {65, 95});
    EditorState::get().updateSelection();
    runFrames(2);
    clickActionBarButton(2, 0);
    runFrames(2);
    ASSERT_TRUE(openPopupWindow());
    auto dice = findTextCenter(EditorIcons::Dice);
    ASSERT_TRUE(dice);
    clickAt(*dice);
    // The popup takes on its new height and position over several frames.
    runFrames(3);
    EXPECT_EQ(1, MultiplierWidget::get().getMode());
    auto popup = openPopupWindow();
    ASSERT_TRUE(popup);
    // The popup's lower edge may touch the bottom of the screen but not pass it.
    EXPECT_LE(popup->pos.y + popup->size.y, static_cast<float>(WindowHeight)) << "the popup reaches from " << popup->pos.y;
    auto build = findTextCenter("Build");
    ASSERT_TRUE(build);
    EXPECT_LT(build->y, static_cast<float>(WindowHeight));
    // This fixture does not restore the multiplier, so the test puts the mode back itself.
    MultiplierWidget::get().setMode(0);
}
