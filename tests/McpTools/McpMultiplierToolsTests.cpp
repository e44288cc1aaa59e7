/*
 * Multiplies selections in a grid or at random positions, undoes it again and checks replies,
 * object counts and positions. A grid puts new objects in place of the source, while random copies
 * are added beside it, which is why the expected counts differ. The tests multiply right after
 * creating objects, so they depend on the creating tools leaving the new objects selected. Undo in
 * turn depends on the selection that the multiplication left, and several tests change that
 * selection on purpose.
 */
#include <algorithm>

#include "McpWorldEditingTestSupport.h"

class McpMultiplierToolsTests : public McpWorldEditingTest
{};

// Declared first: the undo state lasts as long as the process.
TEST_F(McpMultiplierToolsTests, undoingWithoutAMultiplicationFails)
{
    createRectangle(2, 1, {50, 40});
    expectRefusedWithoutChange({{"undo_multiplication", "{}", "There is no multiplication to undo."}});
}

TEST_F(McpMultiplierToolsTests, gridCopiesReplaceTheSelectionUntilUndone)
{
    callText("create_object", {{"x", 20}, {"y", 20}, {"color", 5}});
    auto originalId = world()._objects.at(0)._id;

    EXPECT_EQ(
        "Arranged the selection in a 2 x 3 grid. The selection now contains 6 objects and 0 energy particles.",
        callText("multiply_selection_grid", {{"horizontal_copies", 2}, {"vertical_copies", 3}, {"horizontal_distance", 10}, {"vertical_distance", 5}}));
    auto objects = objectsFromLeft();
    ASSERT_EQ(6u, objects.size());
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The objects are ordered by x and then by y, so each column takes three places in a
            // row: i = 1 and j = 2 give index 5, at (30, 30).
            auto const& object = objects[i * 3 + j];
            EXPECT_NEAR(20.0f + 10.0f * i, object._pos.x, 0.001f);
            EXPECT_NEAR(20.0f + 5.0f * j, object._pos.y, 0.001f);
            EXPECT_EQ(5, object._color);
            // Holds for the copy at (20, 20) as well: even there the source was replaced by a new
            // object.
            EXPECT_NE(originalId, object._id);
        }
    }
    EXPECT_EQ(6u, selection().numObjects);

    EXPECT_EQ("Reverted the last multiplication. The selection now contains 1 object and 0 energy particles.", callText("undo_multiplication"));
    ASSERT_EQ(1u, world()._objects.size());
    EXPECT_EQ((RealVector2D{20, 20}), world()._objects[0]._pos);
    // One undo uses up the stored state, so a second one has nothing to go back to.
    EXPECT_EQ("There is no multiplication to undo.", callError("undo_multiplication"));

    // A grid of 1 x 1 is accepted, and the distances may be left out.
    EXPECT_EQ(
        "Arranged the selection in a 1 x 1 grid. The selection now contains 1 object and 0 energy particles.",
        callText("multiply_selection_grid", {{"horizontal_copies", 1}, {"vertical_copies", 1}}));
    EXPECT_EQ(1u, world()._objects.size());
}

TEST_F(McpMultiplierToolsTests, gridIncrementsRotateAndAccelerateTheCopies)
{
    // The two objects lie at x = 19.5 and 20.5, on one row. The second copy is centred 20 further
    // right and turned by 90 degrees, so its objects share one x instead of one y.
    createRectangle(2, 1, {20, 20});
    callText(
        "multiply_selection_grid",
        {{"horizontal_copies", 2},
         {"vertical_copies", 1},
         {"horizontal_distance", 20},
         {"horizontal_angle_increment", 90},
         {"horizontal_velocity_x_increment", 0.5}});
    auto objects = objectsFromLeft();
    ASSERT_EQ(4u, objects.size());
    EXPECT_NEAR(objects[0]._pos.y, objects[1]._pos.y, 0.001f);
    // Both objects of the turned copy have nearly the same x, so their order is open. The checks
    // on them are written to hold either way.
    EXPECT_NEAR(objects[2]._pos.x, objects[3]._pos.x, 0.001f);
    EXPECT_NEAR(0.0f, objects[0]._vel.x, 0.001f);
    // Increments count from the first copy, which gets none: 0 * 0.5 for the first and 1 * 0.5 for
    // the second.
    EXPECT_NEAR(0.5f, objects[3]._vel.x, 0.001f);
}

TEST_F(McpMultiplierToolsTests, randomCopiesAreAddedBesideTheSource)
{
    createRectangle(2, 1, {50, 40});
    auto text = callText("multiply_selection_random", {{"copies", 3}, {"min_angle", 90}, {"max_angle", 90}, {"min_velocity_x", 1}, {"max_velocity_x", 1}});
    EXPECT_EQ("Added 3 copies at random positions. The selection now contains 8 objects and 0 energy particles.", text);
    auto content = world();
    ASSERT_EQ(8u, content._objects.size());
    // The positions are random, so the copies are told apart by their velocity: 3 copies of 2
    // objects move, the 2 source objects stay at rest.
    auto numMoving = std::count_if(content._objects.begin(), content._objects.end(), [](auto const& object) { return object._vel.x > 0.99f; });
    EXPECT_EQ(6, numMoving);
    EXPECT_TRUE(content.hasUniqueIds());

    callText("undo_multiplication");
    EXPECT_EQ(2u, world()._objects.size());
}

TEST_F(McpMultiplierToolsTests, randomCopiesThatCannotAvoidOverlapsAreReportedOrRefused)
{
    // 90 x 70 gives 6,300 objects. Two such blocks need more than the 8,000 units of area in a
    // world of 100 x 80, so the copy has to overlap. The check on the available room does not
    // refuse this case; the attempt is made and the reply tells of the overlap.
    createRectangle(90, 70, {50, 40});
    auto text = callText("multiply_selection_random", {{"copies", 1}, {"overlapping_check", true}});
    EXPECT_EQ(
        "Added 1 copy at random positions. The selection now contains 12,600 objects and 0 energy particles. The copy found no place without "
        "overlapping the original selection and overlaps it.",
        text);

    callText("undo_multiplication");
    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
    callText("delete_selection");
    createRectangle(2, 1, {50, 40});
    // Without the overlap check the reply says nothing about overlaps, whether there are some or
    // not.
    EXPECT_EQ(
        "Added 2 copies at random positions. The selection now contains 6 objects and 0 energy particles.",
        callText("multiply_selection_random", {{"copies", 2}}));

    // A selection that fills the world leaves no room for a copy at all: refused before any attempt. The
    // engine reads a world this large out in no fixed order.
    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
    callText("delete_selection");
    // 100 x 80 objects, one for each unit of the world's area.
    createRectangle(100, 80, {50, 40});
    auto objectsBefore = objectsFromLeft();
    EXPECT_EQ(
        "Without overlaps, the world of 100 x 80 has room for at most 0 copies of the selection, not 1. Ask for fewer copies or leave out the overlap check.",
        callError("multiply_selection_random", {{"copies", 1}, {"overlapping_check", true}}));
    EXPECT_EQ(objectsBefore, objectsFromLeft());
    // The refused call must leave the selection alone too, not just the objects.
    EXPECT_EQ(8000u, selection().numObjects);
}

// A block of 20 x 20 covers at least 100 squares of 1.33 wherever it lies: a world of 64 x 64 has room for at
// most 20 copies of it, and those that find no place are counted in the reply.
TEST_F(McpMultiplierToolsTests, randomCopiesOfABlockAreRefusedBeyondTheRoomItsShapeLeavesAndCountedWhenTheyFindNoPlace)
{
    // Replaces the world of the fixture by a smaller one, where the limit on copies is low enough
    // to reach.
    _simulationFacade->newSimulation(0, {64, 64}, SimulationParameters());
    createRectangle(20, 20, {20, 20});
    // The engine reads a world of this many objects out in no fixed order.
    auto const objectsBefore = objectsFromLeft();
    EXPECT_EQ(
        "Without overlaps, the world of 64 x 64 has room for at most 20 copies of the selection, not 1,000. Ask for fewer copies or leave out the "
        "overlap check.",
        callError("multiply_selection_random", {{"copies", 1000}, {"overlapping_check", true}}));
    EXPECT_EQ(objectsBefore, objectsFromLeft());

    auto const text = callText("multiply_selection_random", {{"copies", 20}, {"overlapping_check", true}});
    // 21 blocks of 400 objects: copies that found no free place are added all the same.
    EXPECT_EQ(8400u, world()._objects.size());
    auto const prefix = std::string("Added 20 copies at random positions. The selection now contains 8,400 objects and 0 energy particles. Placed ");
    ASSERT_TRUE(text.starts_with(prefix)) << text;
    // How many copies find a place is random, so the number is taken from the reply and the full
    // sentence is rebuilt around it. stoi stops at the first character after the digits.
    auto const numApart = std::stoi(text.substr(prefix.size()));
    // By their area no more than 8 copies and the block fit into the world.
    EXPECT_LE(numApart, 8);
    EXPECT_EQ(
        prefix + std::to_string(numApart) + " of the 20 copies without overlapping the original selection or each other; " + std::to_string(20 - numApart)
            + " found no such place and overlap.",
        text);

    callText("undo_multiplication");
    // In a world this large 5 copies find room, and the reply then ends without any sentence on
    // placement.
    _simulationFacade->newSimulation(0, {1000, 1000}, SimulationParameters());
    createRectangle(20, 20, {20, 20});
    EXPECT_EQ(
        "Added 5 copies at random positions. The selection now contains 2,400 objects and 0 energy particles.",
        callText("multiply_selection_random", {{"copies", 5}, {"overlapping_check", true}}));
}

TEST_F(McpMultiplierToolsTests, undoIsRefusedOnceTheSelectionChanged)
{
    createRectangle(2, 1, {50, 40});
    callText("multiply_selection_grid", {{"horizontal_copies", 2}, {"vertical_copies", 1}, {"horizontal_distance", 10}});
    // The grid left objects at x = 49.5, 50.5, 59.5 and 60.5. This area takes in only the first
    // two, so the selection is no longer the one the multiplication made.
    callText("select_area", {{"x1", 45}, {"y1", 35}, {"x2", 55}, {"y2", 45}});
    expectRefusedWithoutChange({{"undo_multiplication", "{}", "The selection has changed since the last multiplication, so it can no longer be undone."}});

    // Selecting all four again makes the undo possible once more. Moving them does not prevent it,
    // so what counts is which objects are selected, not where they are.
    callText("select_area", {{"x1", 40}, {"y1", 35}, {"x2", 65}, {"y2", 45}});
    callText("move_selection", {{"dx", 0}, {"dy", 10}, {"include_clusters", true}});
    EXPECT_EQ("Reverted the last multiplication. The selection now contains 2 objects and 0 energy particles.", callText("undo_multiplication"));
    auto objects = objectsFromLeft();
    ASSERT_EQ(2u, objects.size());
    EXPECT_NEAR(49.5f, objects[0]._pos.x, 0.001f);
    // The undo brings back the source as it was, at y = 40, and not shifted by the 10 of the move.
    EXPECT_NEAR(40.0f, objects[0]._pos.y, 0.001f);
}

TEST_F(McpMultiplierToolsTests, badArgumentsAndEmptySelectionsChangeNothing)
{
    auto const nothingSelected = "Nothing is selected. Select an area with select_area first.";
    ContentDesc content;
    SpawningPointDesc spawningPoint;
    spawningPoint._pos = {10, 10};
    content._spawningPoints.emplace_back(spawningPoint);
    ObjectDesc solid;
    solid._type = SolidDesc();
    solid._pos = {50, 40};
    content._objects.emplace_back(solid);
    ObjectDesc secondSolid = solid;
    // The copied description carries the id of the first solid along, and the two objects need
    // different ones.
    secondSolid._id = solid._id + 1;
    secondSolid._pos = {51, 40};
    content._objects.emplace_back(secondSolid);
    _simulationFacade->setSimulationData(content);

    callText("select_area", {{"x1", 5}, {"y1", 5}, {"x2", 15}, {"y2", 15}});
    // Makes sure that the selection is not empty: it holds a spawning point, yet the multiplier
    // tools treat it as nothing selected.
    ASSERT_EQ(1u, selection().numSpawningPoints);
    expectRefusedWithoutChange({
        {"multiply_selection_grid", R"({"horizontal_copies":2,"vertical_copies":2})", nothingSelected},
        {"multiply_selection_random", R"({"copies":2})", nothingSelected},
    });

    callText("select_area", {{"x1", 45}, {"y1", 35}, {"x2", 55}, {"y2", 45}});
    // With 2 solids selected, the grid of 1000 x 1000 comes to 2,000,000 objects. Random copies
    // add the source, so 500,000 copies make 1,000,002. Offsets grow with the number of copies
    // minus one, and the two directions add up by magnitude: 2 * 60 and 1 * 90 give 210 despite
    // the opposite signs. 2 * 3e38 is beyond the float range and is reported as the largest float.
    // A minimum angular velocity given alone is measured against the default maximum.
    expectRefusedWithoutChange({
        {"multiply_selection_grid",
         R"({"horizontal_copies":1000,"vertical_copies":1000})",
         "This would result in about 2,000,000 objects, but at most 1,000,000 are allowed per command."},
        {"multiply_selection_grid", R"({"horizontal_copies":0,"vertical_copies":2})", "'horizontal_copies' must be between 1 and 2147483647."},
        {"multiply_selection_grid", R"({"horizontal_copies":2})", "Missing argument 'vertical_copies'."},
        {"multiply_selection_grid",
         R"({"horizontal_copies":2,"vertical_copies":2,"horizontal_distance":-1})",
         "'horizontal_distance' must be between 0 and 3.4028235e+38."},
        {"multiply_selection_grid",
         R"({"horizontal_copies":2,"vertical_copies":2,"vertical_angle_increment":"5"})",
         "'vertical_angle_increment' must be a number."},
        // The farthest copy's offsets are checked against the arguments, before they overflow into its fields.
        {"multiply_selection_grid",
         R"({"horizontal_copies":2,"vertical_copies":1,"horizontal_distance":3e38})",
         "'horizontal_distance' with 2 horizontal copies and 1 vertical copy would change the position of the farthest copy by 3e+38, but at most 1000000 is "
         "allowed."},
        {"multiply_selection_grid",
         R"({"horizontal_copies":3,"vertical_copies":2,"horizontal_velocity_x_increment":60,"vertical_velocity_x_increment":-90})",
         "'horizontal_velocity_x_increment' and 'vertical_velocity_x_increment' with 3 horizontal copies and 2 vertical copies would change the x velocity of "
         "the farthest copy by 210, but at most 200 is allowed."},
        {"multiply_selection_grid",
         R"({"horizontal_copies":1,"vertical_copies":3,"vertical_angular_velocity_increment":3e38})",
         "'vertical_angular_velocity_increment' with 1 horizontal copy and 3 vertical copies would change the angular velocity of the farthest copy by "
         "3.4028235e+38, but at most 3.4028235e+38 is allowed."},
        {"multiply_selection_random", R"({"copies":2,"min_angle":90,"max_angle":45})", "'min_angle' must not be greater than 'max_angle'."},
        {"multiply_selection_random", R"({"copies":2,"min_angular_velocity":1})", "'min_angular_velocity' must not be greater than 'max_angular_velocity'."},
        {"multiply_selection_random", R"({"copies":2,"overlapping_check":1})", "'overlapping_check' must be a boolean."},
        {"multiply_selection_random", R"({"copies":2,"min_velocity_x":1,"max_velocity_x":1e30})", "'max_velocity_x' must be between -100 and 100."},
        {"multiply_selection_random", R"({"copies":1.5})", "'copies' must be an integer."},
        {"multiply_selection_random", R"({"copies":500000})", "This would result in about 1,000,002 objects, but at most 1,000,000 are allowed per command."},
    });

    // Velocities that add up per copy beyond what a world holds are refused before anything is written.
    auto worldBefore = world();
    // The farthest copy gains 2 * 60 = 120, which passes the limit of 200 on the change but not
    // the range of -100 to 100 for the result. This shows that the second check works on its own.
    auto message = callError("multiply_selection_grid", {{"horizontal_copies", 3}, {"vertical_copies", 1}, {"horizontal_velocity_x_increment", 60}});
    // The message names an object between these two parts, so only its start and end are compared.
    EXPECT_TRUE(message.starts_with("The result would give object ")) << message;
    EXPECT_TRUE(message.ends_with(" a value of 120 in 'vel', which must be between -100 and 100. Nothing was changed.")) << message;
    EXPECT_EQ(worldBefore, world());
}
