/*
 * Drives the tools that select objects and then move, turn, color, fix, relax or delete them, and
 * checks both the reply and the resulting world. The fixture puts one connected row into the
 * world, and most tests select its three right objects or the whole row. Leaving the leftmost
 * object unselected but connected is what makes the difference visible between acting on the
 * selection and acting on its whole networks with include_clusters. The selection persists between
 * calls, so each check depends on the select_area or clear_selection before it.
 */
#include <algorithm>
#include <cmath>

#include "McpWorldEditingTestSupport.h"

class McpSelectionToolsTests : public McpWorldEditingTest
{
protected:
    // A row of four connected solids at x = 48.5 ... 51.5, y = 40; the area selects the three right ones.
    void SetUp() override
    {
        McpWorldEditingTest::SetUp();
        // Four objects at a spacing of 1 around x = 50 start at 50 - 1.5 = 48.5.
        createRectangle(4, 1, {50, 40});
    }

    // The corners are given from the larger to the smaller coordinates, so this also relies on the
    // tool putting them in order. The span from 49 to 52 takes 49.5, 50.5 and 51.5 and leaves out
    // 48.5.
    std::string selectThreeRight() { return callText("select_area", {{"x1", 52}, {"y1", 41}, {"x2", 49}, {"y2", 39}}); }
};

TEST_F(McpSelectionToolsTests, selectingAnAreaReportsTheSelectionAndItsNetworks)
{
    EXPECT_EQ(
        "Selected 3 objects, 0 energy particles and 0 spawning points. With include_clusters, 4 objects of connected cell networks are affected.",
        selectThreeRight());
    // With the whole row selected, the network adds nothing to the selection, and the sentence
    // about include_clusters is left out of the reply.
    EXPECT_EQ("Selected 4 objects, 0 energy particles and 0 spawning points.", callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}}));

    auto summary = callJson("get_selection");
    EXPECT_EQ(4, summary.at("objects").as_int64());
    EXPECT_EQ(4, summary.at("objects_including_clusters").as_int64());
    EXPECT_EQ(0, summary.at("creatures").as_int64());
    EXPECT_EQ(0, summary.at("energy_particles").as_int64());
    EXPECT_EQ(0, summary.at("spawning_points").as_int64());
    EXPECT_NEAR(50.0, summary.at("center").at(0).to_number<double>(), 0.01);
    EXPECT_NEAR(40.0, summary.at("center").at(1).to_number<double>(), 0.01);
    EXPECT_EQ(boost::json::array({0, 0}), summary.at("velocity").as_array());

    EXPECT_EQ("The selection is empty.", callText("clear_selection"));
    EXPECT_EQ(0u, selection().numObjects);
    // An empty selection has no mean to report, so center and velocity come as zeros and the keys
    // stay the same as for a filled one.
    EXPECT_EQ(
        R"({"objects":0,"objects_including_clusters":0,"creatures":0,"energy_particles":0,"spawning_points":0,"center":[0,0],"velocity":[0,0]})",
        callText("get_selection"));
    EXPECT_EQ("Selected 0 objects, 0 energy particles and 0 spawning points.", callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 10}, {"y2", 10}}));
}

TEST_F(McpSelectionToolsTests, movingAndRotatingChangePositions)
{
    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
    auto before = objectsFromLeft();

    EXPECT_EQ("Moved the selection by (1.5, -2.0).", callText("move_selection", {{"dx", 1.5}, {"dy", -2}}));
    auto moved = objectsFromLeft();
    for (size_t i = 0; i < before.size(); ++i) {
        // Pairing by index works because a common offset keeps the order from left to right.
        EXPECT_NEAR(before[i]._pos.x + 1.5f, moved[i]._pos.x, 0.001f);
        EXPECT_NEAR(before[i]._pos.y - 2.0f, moved[i]._pos.y, 0.001f);
    }

    EXPECT_EQ("Rotated the selection by 90.0 degrees.", callText("rotate_selection", {{"angle", 90}}));
    auto rotated = world()._objects;
    // The row turns around its center, which the move brought from x = 50 to 51.5, so it now
    // stands upright with every object at x = 51.5. An order from the left would mean nothing
    // here.
    for (auto const& object : rotated) {
        EXPECT_NEAR(51.5f, object._pos.x, 0.01f);
    }
    EXPECT_EQ("Moved the selection by (0.0, 0.0).", callText("move_selection", {{"dx", 0}, {"dy", 0}}));
}

// An offset far beyond the world moves by its remainder modulo the world size, which is exact.
TEST_F(McpSelectionToolsTests, movingFarBeyondTheWorldLandsOnThePeriodicImage)
{
    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
    auto before = objectsFromLeft();
    callText("move_selection", {{"dx", 1e30}, {"dy", -3.4e38}});
    // Computed in float, the precision in which positions are held; fmod itself adds no rounding
    // error.
    auto offsetX = std::fmod(1e30f, 100.0f);
    auto offsetY = std::fmod(-3.4e38f, 80.0f);
    auto moved = objectsFromLeft();
    ASSERT_EQ(before.size(), moved.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // fmod keeps the sign of its first operand, so the sum can be negative, above all in y,
        // where the offset lies between -80 and 0. Adding the world size before the second fmod
        // brings it into range: a y of 40 with an offset of -60 gives -20, then 60.
        EXPECT_NEAR(std::fmod(before[i]._pos.x + offsetX + 100.0f, 100.0f), moved[i]._pos.x, 0.001f);
        EXPECT_NEAR(std::fmod(before[i]._pos.y + offsetY + 80.0f, 80.0f), moved[i]._pos.y, 0.001f);
    }
    // Lets the engine run on the wrapped positions; an object left outside the world could be lost
    // or upset the steps.
    _simulationFacade->calcTimesteps(15);
    EXPECT_EQ(before.size(), world()._objects.size());
}

TEST_F(McpSelectionToolsTests, movingWithoutClustersLeavesTheUnselectedObjectsInPlace)
{
    selectThreeRight();
    callText("move_selection", {{"dx", 0.25}, {"dy", 0}});
    auto objects = objectsFromLeft();
    // The first object is unselected and stays although it is connected; the second goes from 49.5
    // to 49.75. The next move includes the network, so both shift by another 0.25, to 48.75 and
    // 50.
    EXPECT_NEAR(48.5f, objects[0]._pos.x, 0.001f);
    EXPECT_NEAR(49.75f, objects[1]._pos.x, 0.001f);

    callText("move_selection", {{"dx", 0.25}, {"dy", 0}, {"include_clusters", true}});
    objects = objectsFromLeft();
    EXPECT_NEAR(48.75f, objects[0]._pos.x, 0.001f);
    EXPECT_NEAR(50.0f, objects[1]._pos.x, 0.001f);
}

TEST_F(McpSelectionToolsTests, flagsAndColorsReachTheSelectionAndWithClustersItsNetworks)
{
    selectThreeRight();
    EXPECT_EQ("The selected objects have color 7.", callText("color_selection", {{"color", 7}}));
    auto objects = objectsFromLeft();
    // Index 0 is the unselected object in the same network, so its value tells whether a call
    // reached beyond the selection: color and fixed leave it alone, sticky with include_clusters
    // changes it.
    EXPECT_EQ(0, objects[0]._color);
    EXPECT_EQ(7, objects[1]._color);
    EXPECT_EQ(7, objects[3]._color);

    EXPECT_EQ("The selected objects are sticky.", callText("set_selection_sticky", {{"sticky", true}, {"include_clusters", true}}));
    EXPECT_EQ("The selected objects are fixed.", callText("fix_selection", {{"fixed", true}}));
    objects = objectsFromLeft();
    EXPECT_TRUE(objects[0]._sticky);
    EXPECT_TRUE(objects[3]._sticky);
    EXPECT_FALSE(objects[0]._isStatic);
    EXPECT_TRUE(objects[1]._isStatic);

    EXPECT_EQ("The selected objects are unsticky.", callText("set_selection_sticky", {{"sticky", false}}));
    EXPECT_EQ("The selected objects are released.", callText("fix_selection", {{"fixed", false}, {"include_clusters", true}}));
    objects = objectsFromLeft();
    // The roles are swapped for switching off: unsticky without the network leaves index 0 sticky,
    // while releasing with it clears the flag on the whole row.
    EXPECT_TRUE(objects[0]._sticky);
    EXPECT_FALSE(objects[1]._sticky);
    for (auto const& object : objects) {
        EXPECT_FALSE(object._isStatic);
    }
}

TEST_F(McpSelectionToolsTests, fixingMakesTheVelocitiesUniformReleasingKeepsThem)
{
    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
    callText("set_selection_angular_velocity", {{"angular_velocity", 20}});
    auto spinning = objectsFromLeft();
    // Guards the rest of the test: without a real spin, the comparisons of velocities below would
    // hold for objects at rest too.
    ASSERT_GT(std::abs(spinning[0]._vel.y), 0.1f);

    // Releasing comes before fixing because fixing overwrites the velocities this part compares.
    // They must be exactly equal, not just close.
    callText("fix_selection", {{"fixed", false}});
    auto released = objectsFromLeft();
    for (size_t i = 0; i < spinning.size(); ++i) {
        EXPECT_EQ(spinning[i]._vel, released[i]._vel);
    }

    callText("fix_selection", {{"fixed", true}});
    for (auto const& object : world()._objects) {
        // A row spinning around its own center has a mean velocity of zero, so making the
        // velocities uniform stops it.
        EXPECT_NEAR(0.0f, object._vel.x, 0.001f);
        EXPECT_NEAR(0.0f, object._vel.y, 0.001f);
        EXPECT_TRUE(object._isStatic);
    }
}

TEST_F(McpSelectionToolsTests, relaxingAdoptsTheCurrentDistances)
{
    callText("select_area", {{"x1", 51}, {"y1", 39}, {"x2", 52}, {"y2", 41}});
    // Only the rightmost object is selected and moved, which widens its gap to the neighbor from 1
    // to 1.3 while the connection still holds its rest distance of 1.
    callText("move_selection", {{"dx", 0.3}, {"dy", 0}});
    // Reads the world afresh at each call. A connection that is gone gives -1, which neither
    // expected distance matches.
    auto restDistanceToLeft = [this] {
        auto objects = objectsFromLeft();
        for (auto const& connection : objects[3]._connections) {
            if (connection._objectId == objects[2]._id) {
                return connection._distance;
            }
        }
        return -1.0f;
    };
    EXPECT_NEAR(1.0f, restDistanceToLeft(), 0.001f);

    EXPECT_EQ("Released the stresses of the selected objects.", callText("relax_selection", {{"include_clusters", true}}));
    EXPECT_NEAR(1.3f, restDistanceToLeft(), 0.001f);
}

TEST_F(McpSelectionToolsTests, deletingCountsTheNetworksOnlyWithIncludeClusters)
{
    selectThreeRight();
    EXPECT_EQ("Deleted 3 objects, 0 energy particles and 0 spawning points.", callText("delete_selection"));
    ASSERT_EQ(1u, world()._objects.size());
    // The object left over is the unselected one, and it also remains through the second deletion
    // below, as it lies at y = 40 and belongs to no network of the new row.
    EXPECT_NEAR(48.5f, world()._objects[0]._pos.x, 0.001f);

    createRectangle(4, 1, {50, 20});
    callText("create_object", {{"x", 60}, {"y", 20}, {"material", "energy_particle"}});
    // The area takes just 51.5 of the new row and the particle at 60; include_clusters widens this
    // to the four connected objects.
    callText("select_area", {{"x1", 51}, {"y1", 19}, {"x2", 61}, {"y2", 21}});
    EXPECT_EQ("Deleted 4 objects, 1 energy particle and 0 spawning points.", callText("delete_selection", {{"include_clusters", true}}));
    EXPECT_EQ(1u, world()._objects.size());
    EXPECT_TRUE(world()._energies.empty());
}

TEST_F(McpSelectionToolsTests, badArgumentsAndEmptySelectionsChangeNothing)
{
    auto const nothingSelected = "Nothing is selected. Select an area with select_area first.";
    callText("clear_selection");
    // Arguments are written as JSON text so that wrong types can be sent. The bad glue_on_contact
    // and dx are reported even with nothing selected, so argument checks come before the check of
    // the selection.
    expectRefusedWithoutChange({
        {"delete_selection", "{}", nothingSelected},
        {"fix_selection", R"({"fixed":true})", nothingSelected},
        {"color_selection", R"({"color":2})", nothingSelected},
        {"set_selection_sticky", R"({"sticky":true})", nothingSelected},
        {"move_selection", R"({"dx":1,"dy":1})", nothingSelected},
        {"move_selection", R"({"dx":1,"dy":1,"glue_on_contact":"yes"})", "'glue_on_contact' must be a boolean."},
        {"move_selection", R"({"dx":"1","dy":1})", "'dx' must be a number."},
        {"rotate_selection", R"({"angle":45})", nothingSelected},
        {"relax_selection", "{}", nothingSelected},
    });

    // With the whole row selected, the argument is the one thing left to refuse, and a call that
    // slipped through would visibly change the world.
    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
    expectRefusedWithoutChange({
        {"select_area", R"({"x1":0,"y1":0,"x2":10})", "Missing argument 'y2'."},
        {"select_area", R"({"x1":0,"y1":true,"x2":10,"y2":10})", "'y1' must be a number."},
        {"delete_selection", R"({"include_clusters":1})", "'include_clusters' must be a boolean."},
        {"fix_selection", "{}", "Missing argument 'fixed'."},
        {"color_selection", R"({"color":10})", "'color' must be between 0 and 9."},
        {"color_selection", R"({"color":-1})", "'color' must be between 0 and 9."},
        {"color_selection", R"({"color":1.5})", "'color' must be an integer."},
        {"set_selection_sticky", R"({"sticky":"true"})", "'sticky' must be a boolean."},
        {"move_selection", R"({"dx":1,"dy":1,"glue_on_contact":"yes"})", "'glue_on_contact' must be a boolean."},
        {"rotate_selection", R"({"angle":360.5})", "'angle' must be between -360 and 360."},
    });
    // The bound of 360 degrees is inclusive: -360 passes where 360.5 was refused.
    EXPECT_EQ("Rotated the selection by -360.0 degrees.", callText("rotate_selection", {{"angle", -360}}));
}
