/*
 * Checks the editor's dock and tool options panel through what they draw, down to the pixels of
 * the pictograms, and through the effect of clicks and typed values on the creator's parameters.
 * Windows are found by their ImGui names and rows by their drawn text, so changed labels have to
 * be changed here too. The fixture starts each tool from newly built parameters and restores such
 * parameters at the end.
 */
#include <algorithm>
#include <functional>
#include <set>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Data/Description/ValueBounds.h"
#include "EditorTest.h"
#include "Gui/Editor/CreatorController.h"
#include "Gui/Editor/EditorState.h"

namespace
{
    class EditorWidgetTests : public EditorTest
    {
    protected:
        void TearDown() override
        {
            // Cleared before the base TearDown, whose frames still process the editor.
            CreatorController::get().clearPoints();
            CreatorController::get().setParameters(CreatorParameters());
            EditorTest::TearDown();
        }

        // Several frames run before a test reads the screen, since ImGui windows that fit their
        // content take their size from an earlier frame.
        void showTool(int tool, int material = 0)
        {
            auto parameters = CreatorParameters();
            parameters.material = material;
            CreatorController::get().setParameters(parameters);
            EditorState::get().setTool(tool);
            runFrames(3);
        }
    };
}

// The rows depend on the tool and on the material: material 0 offers the stiffness, material 1 the
// glow and material 3 neither of them.
TEST_F(EditorWidgetTests, theToolOptionsShowTheRowsOfTheCurrentTool)
{
    struct Case
    {
        // A plain number, so that the table can also hold 11, for which the panel shows the title
        // of the select tool together with the creation rows.
        int tool;
        int material;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    std::vector<Case> const cases = {
        {EditTool_Select, 0, {}, {"Select and move", "Color", "Left click in the simulation to place."}},
        {EditTool_Scissors, 0, {"Scissors: cut connections", "Only in selection", "Hold the left mouse button"}, {"Color"}},
        {EditTool_SingleObject,
         0,
         {"Single object", "Color", "Material", "Energy", "Stiffness", "Static", "Left click in the simulation to place."},
         {"Sticky", "Object distance", "Glow"}},
        {EditTool_Rectangle, 1, {"Horizontal objects", "Vertical objects", "Glow", "Object distance", "Sticky"}, {"Stiffness", "Layers"}},
        {EditTool_Disc, 3, {"Outer radius", "Inner radius"}, {"Glow", "Stiffness"}},
        {EditTool_Freehand, 0, {"Draw freehand", "Pencil radius", "Sticky", "Hold the left mouse button to draw."}, {"Object distance"}},
        {EditTool_Polygon, 0, {"Finish", "Abort", "Left click: add point"}, {}},
        {11, 0, {"Select and move", "Object distance", "Sticky", "Static", "Left click in the simulation to place."}, {"Finish"}},
    };
    for (auto const& testCase : cases) {
        showTool(testCase.tool, testCase.material);
        for (auto const& text : testCase.shown) {
            EXPECT_TRUE(drawnText().contains(text)) << "tool " << testCase.tool << ": " << text;
        }
        // The whole drawn text is searched, so a hidden row must not appear in another window
        // either.
        for (auto const& text : testCase.hidden) {
            EXPECT_FALSE(drawnText().contains(text)) << "tool " << testCase.tool << ": " << text;
        }
    }
}

TEST_F(EditorWidgetTests, theDockSitsBesideTheToggleAndTheOptionsPanelAboveIt)
{
    showTool(EditTool_Rectangle);
    auto dock = findWindow("##editDock");
    auto options = findWindow("##editToolOptions");
    ASSERT_TRUE(dock && options);
    EXPECT_FLOAT_EQ(773, dock->size.x);
    EXPECT_FLOAT_EQ(58, dock->size.y);
    EXPECT_FLOAT_EQ(380, options->size.x);
    // The panel's lower edge ends 8 pixels above the dock, whatever its height; the next line
    // compares the left edges.
    EXPECT_FLOAT_EQ(dock->pos.y - 8, options->pos.y + options->size.y);
    EXPECT_FLOAT_EQ(dock->pos.x, options->pos.x);
}

TEST_F(EditorWidgetTests, theDockButtonsShowDistinctPictogramsNotLetters)
{
    showTool(EditTool_Select);
    auto glyphs = expectPictogramsOnlyIn("##editDock");
    ASSERT_EQ(17, glyphs.size()) << drawnText().describe();
    // A set drops duplicates, so it reaches 17 when no two of the 17 glyphs share a codepoint.
    std::set<unsigned int> codepoints;
    for (auto const& glyph : glyphs) {
        codepoints.insert(glyph.codepoint);
    }
    EXPECT_EQ(17, codepoints.size()) << "every button has its own pictogram";

    // On the screen each pictogram is a figure, not an empty box: a good share of its pixels stand out from the
    // panel behind it.
    auto dock = findWindow("##editDock");
    ASSERT_TRUE(dock);
    // Counts the pixels in the glyph's box whose colour differences to the background add up to
    // more than 90 over the three channels: 31 in each channel gives 93 and counts, 30 in each
    // gives 90 and does not.
    auto inkOf = [](PictureData const& picture, DrawnText::Glyph const& glyph, std::array<int, 3> const& background) {
        int result = 0;
        for (auto y = static_cast<int>(glyph.min.y); y < static_cast<int>(glyph.max.y); ++y) {
            for (auto x = static_cast<int>(glyph.min.x); x < static_cast<int>(glyph.max.x); ++x) {
                auto pixel = pixelAt(picture, x, y);
                auto distance = std::abs(pixel[0] - background[0]) + std::abs(pixel[1] - background[1]) + std::abs(pixel[2] - background[2]);
                result += distance > 90 ? 1 : 0;
            }
        }
        return result;
    };
    auto backgroundOf = [&](PictureData const& picture) {
        // The background is sampled 3 pixels inside the dock's left edge at half its height,
        // beside the buttons.
        return pixelAt(picture, static_cast<int>(dock->pos.x + 3), static_cast<int>(dock->pos.y + dock->size.y / 2));
    };
    // The window may show a finished frame with a delay, so frames run until each glyph has left
    // some ink. The stricter test follows on a picture read afterwards.
    runFramesUntilWindowShows([&](PictureData const& picture) {
        auto background = backgroundOf(picture);
        return std::all_of(glyphs.begin(), glyphs.end(), [&](auto const& glyph) { return inkOf(picture, glyph, background) > 0; });
    });
    auto picture = readWindow();
    auto background = backgroundOf(picture);
    for (auto const& glyph : glyphs) {
        auto area = (glyph.max.x - glyph.min.x) * (glyph.max.y - glyph.min.y);
        // An eighth of the box must be inked: a glyph of 16 x 16 pixels has an area of 256 and
        // needs more than 32.
        EXPECT_GT(inkOf(picture, glyph, background), area / 8) << "U+" << std::hex << glyph.codepoint;
    }
}

// The same tool is set twice: while paused a frame turns it back into the select tool, while
// running it stays and its options are shown.
TEST_F(EditorWidgetTests, theForceToolFallsBackToSelectionWhileThePausedDockIsShown)
{
    EditorState::get().setTool(EditTool_Force);
    runFrame();
    EXPECT_EQ(EditTool_Select, EditorState::get().getTool());

    _facade->runSimulation();
    EditorState::get().setTool(EditTool_Force);
    runFrames(2);
    EXPECT_EQ(EditTool_Force, EditorState::get().getTool());
    EXPECT_TRUE(drawnText().contains("Apply forces"));
    // The fixture's world is a paused one, so the test ends in that state.
    _facade->pauseSimulation();
}

// Finish and ENTER lead to the same creation, so both are tried, each with its own obstacle: too
// few points for the button and CTRL for the key.
TEST_F(EditorWidgetTests, finishCreatesTheLineOnlyWhenEnoughPointsArePendingAndEnterWithCtrlDoesNot)
{
    showTool(EditTool_Polygon);
    clickWorld({90, 40});
    clickWorld({110, 40});
    clickText("Finish");
    runFrame();
    EXPECT_EQ(2u, CreatorController::get().getPoints().size()) << "a disabled Finish for two polygon corners";

    // The change of tool drops the polygon's two corners, so the line consists of the two clicks
    // below.
    EditorState::get().setTool(EditTool_Line);
    runFrame();
    clickWorld({90, 40});
    clickWorld({110, 40});
    // CTRL must also leave the points pending, because the following ENTER with SHIFT builds the
    // line from them without new clicks.
    pressKey(GLFW_KEY_ENTER, true);
    EXPECT_TRUE(getWorld()._objects.empty()) << "ENTER with CTRL";
    pressKey(GLFW_KEY_ENTER, false, false, true);
    EXPECT_FALSE(getWorld()._objects.empty()) << "ENTER with SHIFT";
    EXPECT_FALSE(CreatorController::get().hasPoints());

    // Emptied, so that the objects counted below come from the Finish button alone.
    setWorld({});
    clickWorld({90, 45});
    clickWorld({110, 45});
    clickText("Finish");
    runFrame();
    auto world = getWorld();
    // The line is 20 units long, so at an object distance of 1 it has at least 20 objects.
    EXPECT_GE(world._objects.size(), 20u);
    EXPECT_FALSE(CreatorController::get().hasPoints());
}

// The message must appear while the text is being typed, and ENTER then takes the bound and
// removes the message.
TEST_F(EditorWidgetTests, aTypedSizeOrEnergyBeyondWhatTheToolBuildsIsTakenAtItsBoundAndTheFieldSaysSo)
{
    struct Case
    {
        int tool;
        char const* label;
        char const* typed;
        char const* message;
        std::function<void(CreatorParameters const&)> check;
    };
    // The field for the horizontal objects stops at 10000, earlier than the 100000 that
    // setParameters accepts. The radius of 178.4 is sqrt(100000 / pi), the largest disc at an
    // object distance of 1.
    std::vector<Case> const cases = {
        {EditTool_Rectangle,
         "Horizontal objects",
         "1e30",
         "Must lie between 1 and 10000, taken as 10000",
         [](auto const& p) { EXPECT_EQ(10000, p.horizontalObjects); }},
        {EditTool_Hexagon, "Layers", "500", "Must lie between 1 and 183, taken as 183", [](auto const& p) { EXPECT_EQ(183, p.layers); }},
        {EditTool_Disc, "Outer radius", "1e30", "Must lie between 5 and 178.4", [](auto const& p) { EXPECT_NEAR(178.4f, p.outerRadius, 0.1f); }},
        {EditTool_Rectangle,
         "Energy",
         "1e30",
         "Must lie between 0 and 16777216, taken as 16777216",
         [](auto const& p) { EXPECT_FLOAT_EQ(ValueBounds::MaxEnergy, p.energy); }},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        showTool(testCase.tool);
        auto label = drawnText().find(testCase.label);
        auto options = findWindow("##editToolOptions");
        ASSERT_TRUE(label && options) << drawnText().describe();
        // The field is hit by its position: 40 pixels inside the panel's left edge and at half the
        // height of the label, which shares its row. A label from y = 100 to 116 gives a click at
        // 108.
        typeOver({options->pos.x + 40, (label->first.y + label->second.y) / 2}, testCase.typed);
        runFrame();
        EXPECT_TRUE(drawnText().contains(testCase.message)) << drawnText().describe();
        // Until ENTER the text is still being edited, so the parameters are checked after it and
        // one more frame.
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        testCase.check(CreatorController::get().getParameters());
        EXPECT_FALSE(drawnText().contains("Must lie between"));
    }
}
