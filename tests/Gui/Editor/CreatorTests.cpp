/*
 * Drives the creation tools with simulated mouse and keyboard input on a running engine and checks
 * which objects, pending points and corrected parameters result. A test sets parameters and tool,
 * clicks at world positions and reads the world back from the engine. The creator controller, the
 * editor state and the settings are singletons that outlive a test, so the fixture remembers the
 * parameters it found and puts them back. Several tests run a table of cases in one body, where
 * each round has to set up its own start.
 */
#include <algorithm>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Data/Description/ValueBounds.h"
#include "EditorTest.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Editor/CreatorController.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/SimulationInteractionController.h"

namespace
{
    // Holds the parameters found at the start, so that what one case changes reaches neither the
    // next case nor the next test.
    class CreatorTests : public EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // Read after the base SetUp, because that registers the editor's controllers and runs
            // a first frame.
            _defaults = CreatorController::get().getParameters();
        }
        void TearDown() override
        {
            // Points go before the base TearDown, which still runs frames with the editor being
            // processed; a leftover point would take part in them.
            creator().clearPoints();
            creator().setParameters(_defaults);
            EditorTest::TearDown();
        }

        static CreatorController& creator() { return CreatorController::get(); }

        // Starts from the defaults and not from the current parameters, so that the changes of
        // successive cases do not add up. The frame at the end lets the editor process the new
        // tool before the first input arrives.
        void useTool(int tool, std::function<void(CreatorParameters&)> const& change = {})
        {
            auto parameters = _defaults;
            // An empty function is the default argument and also stands in the case table as {};
            // calling it would throw std::bad_function_call.
            if (change) {
                change(parameters);
            }
            creator().setParameters(parameters);
            EditorState::get().setTool(tool);
            runFrame();
        }

        // Position, press and release get a frame each, so that the editor sees the mouse at its
        // target before the button goes down and sees the button held for a frame.
        void rightClickWorld(RealVector2D const& pos)
        {
            moveMouse(toView(pos));
            runFrame();
            setMouseButton(ImGuiMouseButton_Right, true);
            runFrame();
            setMouseButton(ImGuiMouseButton_Right, false);
            runFrame();
        }

        CreatorParameters _defaults;
    };
}

// Each round empties the world, creates with a single click and then compares the numbers, the
// selection and what is particular to the shape.
TEST_F(CreatorTests, aClickCreatesTheShapeOfTheToolInTheEditorColourAsTheNewSelection)
{
    struct Case
    {
        char const* name;
        int tool;
        std::function<void(CreatorParameters&)> change;
        // The exact number expected. 0 skips the comparison, which the hexagon and the ring use
        // because their checks set a lower bound instead.
        size_t objects;
        size_t energyParticles;
        std::function<void(ContentDesc const&)> check;
    };
    std::vector<Case> const cases = {
        {"single solid", EditTool_SingleObject, {}, 1, 0, [](auto const& world) { EXPECT_EQ(0, world._objects[0].getObjectType()); }},
        {"single fluid with glow",
         EditTool_SingleObject,
         [](auto& p) {
             p.material = 1;
             p.glow = 0.5f;
         },
         1,
         0,
         [](auto const& world) { EXPECT_FLOAT_EQ(0.5f, world._objects[0].getFluidRef()._glow); }},
        {"single energy particle",
         EditTool_SingleObject,
         [](auto& p) {
             // With material 3 the tool creates an energy particle in place of an object, so the
             // result is found in _energies.
             p.material = 3;
             p.energy = 40;
         },
         0,
         1,
         [](auto const& world) {
             EXPECT_FLOAT_EQ(40, world._energies[0]._energy);
             EXPECT_EQ(3, world._energies[0]._color);
         }},
        {"rectangle 3 x 2",
         EditTool_Rectangle,
         [](auto& p) {
             p.horizontalObjects = 3;
             p.verticalObjects = 2;
         },
         6,
         0,
         [](auto const& world) {
             // In a grid of 3 x 2 each object has at least two neighbours, so one without a
             // connection means that the shape was not joined up.
             for (auto const& object : world._objects) {
                 EXPECT_FALSE(object._connections.empty());
                 EXPECT_EQ(3, object._color);
             }
         }},
        {"hexagon of two layers", EditTool_Hexagon, [](auto& p) { p.layers = 2; }, 0, 0, [](auto const& world) { EXPECT_GE(world._objects.size(), 7u); }},
        {"ring of fluid",
         EditTool_Disc,
         [](auto& p) {
             p.material = 1;
             p.outerRadius = 3;
             p.innerRadius = 2;
         },
         0,
         0,
         [](auto const& world) { EXPECT_GT(world._objects.size(), 6u); }},
    };
    for (auto const& testCase : cases) {
        // Emptied first, so that the counts below belong to this click alone.
        setWorld({});
        // Differs from the colour 0 that SetUp chooses; a tool that ignored the editor's colour
        // would fail the checks for 3.
        EditorState::get().setColor(3);
        useTool(testCase.tool, testCase.change);
        clickWorld({100, 50});
        auto world = getWorld();
        if (testCase.objects > 0) {
            EXPECT_EQ(testCase.objects, world._objects.size()) << testCase.name;
        }
        EXPECT_EQ(testCase.energyParticles, world._energies.size()) << testCase.name;
        EXPECT_FALSE(EditorState::get().isSelectionEmpty()) << testCase.name << ": the creation is selected";
        if (testCase.check) {
            testCase.check(world);
        }
    }
}

// ENTER is tried with two corners, where it must refuse, and with three, where it must build the
// polygon and use up the points.
TEST_F(CreatorTests, aPolygonNeedsThreePointsAndRightClicksTakeBackTheLastOne)
{
    useTool(EditTool_Polygon, [](auto& p) { p.objectDistance = 1; });
    rightClickWorld({90, 40});
    EXPECT_FALSE(creator().hasPoints()) << "a right click without points does nothing";
    clickWorld({90, 40});
    clickWorld({110, 40});
    pressKey(GLFW_KEY_ENTER);
    EXPECT_TRUE(getWorld()._objects.empty()) << "two corners are not a polygon";
    // The refused ENTER keeps both corners, so the polygon can be continued with the clicks that
    // follow.
    EXPECT_EQ(2u, creator().getPoints().size());

    clickWorld({110, 60});
    clickWorld({90, 60});
    // Four corners less the one taken back leave (90, 40), (110, 40) and (110, 60), a right
    // triangle with an area of 20 * 20 / 2 = 200. At an object distance of 1 the test can
    // therefore ask for more than 100 objects.
    rightClickWorld({90, 60});
    EXPECT_EQ(3u, creator().getPoints().size());
    pressKey(GLFW_KEY_ENTER);
    EXPECT_FALSE(creator().hasPoints());
    auto world = getWorld();
    EXPECT_GT(world._objects.size(), 100u);
    for (auto const& object : world._objects) {
        // The corners span 90 to 110 and 40 to 60; the 0.1 on each side allows for rounding.
        EXPECT_TRUE(object._pos.x >= 89.9f && object._pos.x <= 110.1f && object._pos.y >= 39.9f && object._pos.y <= 60.1f);
    }
}

// A line with two points could be finished, so dropping it must also leave the world empty. Each
// round selects the line tool again, because the second case ends with the curve tool.
TEST_F(CreatorTests, pendingPointsAreDroppedByEscByAnotherToolAndByLeavingEditMode)
{
    struct Case
    {
        char const* name;
        std::function<void()> drop;
    };
    std::vector<Case> const cases = {
        {"ESC", [this] { pressKey(GLFW_KEY_ESCAPE); }},
        {"another tool",
         [this] {
             EditorState::get().setTool(EditTool_Curve);
             runFrame();
         }},
        {"leaving edit mode",
         [this] {
             // The frame in between lets the editor run outside edit mode. The check follows after
             // edit mode is on again, so it also shows that the points do not come back.
             SimulationInteractionController::get().setEditMode(false);
             runFrame();
             SimulationInteractionController::get().setEditMode(true);
             runFrame();
         }},
    };
    for (auto const& testCase : cases) {
        useTool(EditTool_Line);
        clickWorld({90, 40});
        clickWorld({110, 40});
        // Without pending points the case would pass although nothing was dropped, hence the
        // assertion before the action.
        ASSERT_TRUE(creator().hasPoints());
        testCase.drop();
        EXPECT_FALSE(creator().hasPoints()) << testCase.name;
        EXPECT_TRUE(getWorld()._objects.empty()) << testCase.name;
    }
}

TEST_F(CreatorTests, aFreehandClickStampsOneDotAndAStrokeIsOneConnectedBody)
{
    useTool(EditTool_Freehand, [](auto& p) { p.pencilRadius = 1; });
    clickWorld({100.25f, 50.25f});
    EXPECT_EQ(1u, getWorld()._objects.size());
    moveMouse(toView({100.25f, 50.25f}));
    setMouseButton(ImGuiMouseButton_Left, true);
    // The button is held over several frames without movement; a tool that placed a dot in each
    // frame would add more than one object here.
    runFrames(3);
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    EXPECT_EQ(2u, getWorld()._objects.size()) << "a new stroke over the same place starts with an empty index; holding still adds nothing";

    setWorld({});
    // The mouse covers 10 units in 5 steps of 2 units, so the stroke must also fill the gaps
    // between the mouse positions: 9 to 11 objects are about one per unit.
    dragWorld(ImGuiMouseButton_Left, {80, 30}, {90, 30}, 5);
    auto world = getWorld();
    EXPECT_GE(world._objects.size(), 9u);
    EXPECT_LE(world._objects.size(), 11u);
    for (auto const& object : world._objects) {
        EXPECT_FALSE(object._connections.empty()) << "the stroke's objects are connected";
    }
}

// The correction happens between setParameters and getParameters. Each case changes the defaults,
// passes them in and inspects what comes back.
TEST_F(CreatorTests, settingsAreCorrectedIntoTheirRanges)
{
    struct Case
    {
        char const* name;
        std::function<void(CreatorParameters&)> change;
        std::function<void(CreatorParameters const&)> check;
    };
    // Values outside a range end at its nearest bound, while an energy that is not a number
    // becomes 0, as it has no nearest bound. The 183 layers come from the limit of 100000 objects:
    // a centred hexagon with n objects per side has 3 * n * (n - 1) + 1 of them, 99919 for 183 and
    // 101017 for 184.
    std::vector<Case> const cases = {
        {"outer below inner radius",
         [](auto& p) {
             // The inner radius wins: the outer one is raised from 3 to 5, and the inner one is
             // not lowered.
             p.outerRadius = 3;
             p.innerRadius = 5;
         },
         [](auto const& p) { EXPECT_FLOAT_EQ(5, p.outerRadius); }},
        {"negative inner radius first",
         [](auto& p) {
             // The order of the corrections shows here. The inner radius goes from -3 to 0 first
             // and the outer one is then raised to it; the other way round the outer radius would
             // stop at -3.
             p.outerRadius = -4;
             p.innerRadius = -3;
         },
         [](auto const& p) {
             EXPECT_FLOAT_EQ(0, p.innerRadius);
             EXPECT_FLOAT_EQ(0, p.outerRadius);
         }},
        {"no horizontal objects", [](auto& p) { p.horizontalObjects = 0; }, [](auto const& p) { EXPECT_EQ(1, p.horizontalObjects); }},
        {"rectangle beyond the largest shape",
         [](auto& p) {
             // The horizontal number is bounded first and the vertical one gets what is left:
             // 100000 / 100000 = 1 row.
             p.horizontalObjects = 100000;
             p.verticalObjects = 100000;
         },
         [](auto const& p) {
             EXPECT_EQ(100000, p.horizontalObjects);
             EXPECT_EQ(1, p.verticalObjects);
         }},
        {"rectangle of the largest stored numbers",
         [](auto& p) {
             // The largest 32-bit int twice: their product does not fit into an int, so the limit
             // cannot be tested by multiplying them as such.
             p.horizontalObjects = 2147483647;
             p.verticalObjects = 2147483647;
         },
         [](auto const& p) {
             EXPECT_EQ(100000, p.horizontalObjects);
             EXPECT_EQ(1, p.verticalObjects);
         }},
        {"a long line of objects stays",
         [](auto& p) {
             // 2 * 50000 is exactly 100000, which is still allowed.
             p.horizontalObjects = 2;
             p.verticalObjects = 50000;
         },
         [](auto const& p) { EXPECT_EQ(50000, p.verticalObjects); }},
        {"rectangle just beyond the largest shape",
         [](auto& p) {
             // 300 * 334 = 100200 is over the limit; 100000 / 300 gives 333 whole rows, so 99900
             // objects remain.
             p.horizontalObjects = 300;
             p.verticalObjects = 334;
         },
         [](auto const& p) { EXPECT_EQ(333, p.verticalObjects); }},
        {"hexagon beyond the largest shape", [](auto& p) { p.layers = 100000; }, [](auto const& p) { EXPECT_EQ(183, p.layers); }},
        {"no layers", [](auto& p) { p.layers = -3; }, [](auto const& p) { EXPECT_EQ(1, p.layers); }},
        {"disc beyond the largest shape",
         [](auto& p) {
             // The bound grows with the object distance: 2 * sqrt(100000 / pi) = 356.8, the radius
             // at which the area holds 100000 squares of side 2. Both radii end there, since the
             // inner one may not exceed the outer one.
             p.objectDistance = 2;
             p.innerRadius = 1e30f;
             p.outerRadius = 1e30f;
         },
         [](auto const& p) {
             EXPECT_NEAR(356.8f, p.outerRadius, 0.1f);
             EXPECT_NEAR(356.8f, p.innerRadius, 0.1f);
         }},
        {"object distance too large", [](auto& p) { p.objectDistance = 20; }, [](auto const& p) { EXPECT_FLOAT_EQ(10, p.objectDistance); }},
        {"object distance too small", [](auto& p) { p.objectDistance = 0.2f; }, [](auto const& p) { EXPECT_FLOAT_EQ(0.5f, p.objectDistance); }},
        {"negative energy", [](auto& p) { p.energy = -5; }, [](auto const& p) { EXPECT_FLOAT_EQ(0, p.energy); }},
        {"energy beyond what a world holds", [](auto& p) { p.energy = 1e30f; }, [](auto const& p) { EXPECT_FLOAT_EQ(ValueBounds::MaxEnergy, p.energy); }},
        {"energy not a number", [](auto& p) { p.energy = std::nanf(""); }, [](auto const& p) { EXPECT_FLOAT_EQ(0, p.energy); }},
        {"unknown material", [](auto& p) { p.material = 7; }, [](auto const& p) { EXPECT_EQ(3, p.material); }},
    };
    for (auto const& testCase : cases) {
        auto parameters = _defaults;
        testCase.change(parameters);
        creator().setParameters(parameters);
        // The checks are lambdas that do not know their case, so the trace adds its name to their
        // failures.
        SCOPED_TRACE(testCase.name);
        testCase.check(creator().getParameters());
    }
}

// Here the sizes enter through the stored settings and init, not through setParameters. The
// preview is built as soon as the mouse is over the view, so an unbounded size would already cost
// its time and memory there, without a click.
TEST_F(CreatorTests, storedShapeSizesBeyondTheLargestShapeAreBoundedBeforeThePreviewUnderTheMouseIsBuilt)
{
    struct Case
    {
        char const* name;
        int tool;
        std::function<void(GlobalSettings&)> store;
    };
    std::vector<Case> const cases = {
        {"rectangle", EditTool_Rectangle, [](auto& settings) { settings.setInt("editors.creator.rect vertical objects", 2147483647); }},
        {"hexagon", EditTool_Hexagon, [](auto& settings) { settings.setInt("editors.creator.layers", 100000); }},
        {"disc", EditTool_Disc, [](auto& settings) { settings.setString("editors.creator.outer radius", "1e30"); }},
    };
    auto& settings = GlobalSettings::get();
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // With 100 columns the limit of 100000 objects leaves room for 1000 rows.
        settings.setInt("editors.creator.rect horizontal objects", 100);
        testCase.store(settings);
        creator().init();
        EditorState::get().setTool(testCase.tool);
        moveMouse(toView({100, 50}));
        // These frames run with the shape's tool under the mouse, so the preview is built from the
        // bounded values.
        runFrames(2);
        auto const& p = creator().getParameters();
        // Widened before the multiplication, since two ints beyond their bounds could overflow and
        // seem to pass.
        EXPECT_LE(static_cast<int64_t>(p.horizontalObjects) * p.verticalObjects, CreatorParameters::MaxShapeObjects);
        EXPECT_LE(p.layers, CreatorParameters::MaxHexagonLayers);
        // A loose bound above the radius of 178.4 that 100000 objects at a distance of 1 allow.
        EXPECT_LE(p.outerRadius, 200.0f);
        EditorState::get().setTool(EditTool_Select);
        // ImGui takes -FLT_MAX as a mouse without a position. Together with the select tool this
        // ends the preview before the next round stores its size.
        moveMouse({-FLT_MAX, -FLT_MAX});
        runFrame();
    }
}

// Two shapes of 4 x 4 overlap the border of the 200 x 100 world, one at the corner and one at the
// top, and the second is then moved by more than the world's size.
TEST_F(CreatorTests, shapesCreatedOrMovedBeyondTheWorldBorderAreWrappedIntoAValidWorld)
{
    useTool(EditTool_Rectangle, [](auto& p) {
        p.horizontalObjects = 4;
        p.verticalObjects = 4;
    });
    // At zoom 2 instead of 8 a view shows four times the distance in each direction, which brings
    // the border positions into reach of the mouse.
    Viewport::get().setZoomFactor(2);
    clickWorld({199, 99});
    clickWorld({150, -2});
    // Objects near x = 150 land near 400, twice the world's width, so taking off the width once
    // would not be enough.
    EditorController::get().moveSelection({250, 130});
    EXPECT_TRUE(_facade->testOnly_isDataValid());
    auto world = getWorld();
    EXPECT_EQ(32u, world._objects.size());
    for (auto const& object : world._objects) {
        // The upper bounds are exclusive, because 200 and 100 are the same places as 0.
        EXPECT_TRUE(object._pos.x >= 0 && object._pos.x < 200 && object._pos.y >= 0 && object._pos.y < 100) << object._pos.x << ", " << object._pos.y;
        for (auto const& connection : object._connections) {
            // A connection holds the id of its partner, so each id must still be found among the
            // world's objects after the wrapping.
            EXPECT_TRUE(std::any_of(world._objects.begin(), world._objects.end(), [&](auto const& other) { return other._id == connection._objectId; }));
        }
    }
}
