/*
 * Drives the world editing tools through the server and compares their replies with the state of
 * the simulation: selecting at a point, gluing and cutting connections, setting velocities,
 * copying and pasting, and pushing with a force. A test usually builds a row of connected objects,
 * which is selected once created, calls a tool and then reads the world or the selection back from
 * the simulation facade. Selection and copied content persist from call to call, so the order of
 * the calls within a test matters. Refused calls are checked both for their message and for
 * leaving the world unchanged.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Base/StringHelper.h"
#include "Data/Description/ValueBounds.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "McpWorldEditingTestSupport.h"

class McpEditToolsTests : public McpWorldEditingTest
{
protected:
    static constexpr float Pi = 3.14159265f;

    // A connection is stored with both of its objects, so it counts only if each names the other.
    bool areConnected(ObjectDesc const& a, ObjectDesc const& b) const { return a.isConnectedTo(b._id) && b.isConnectedTo(a._id); }

    std::string selectionCounts(int objects, int particles, int spawningPoints) const
    {
        return "The selection contains " + StringHelper::formatCount(objects, "object") + ", " + StringHelper::formatCount(particles, "energy particle")
            + " and " + StringHelper::formatCount(spawningPoints, "spawning point") + ".";
    }
};

TEST_F(McpEditToolsTests, pastingBeforeAnyCopyFails)
{
    createRectangle(2, 1, {50, 40});
    expectRefusedWithoutChange({{"paste_selection", R"({"x":10,"y":10})", "Nothing has been copied. Call copy_selection first."}});
}

TEST_F(McpEditToolsTests, selectingAtAPointReplacesOrTogglesTheSelection)
{
    // The row has its objects at x = 48.5, 49.5, 50.5 and 51.5, all of them selected. The click at
    // 51.6 therefore keeps four, and selects the last one alone once the selection has been
    // cleared.
    createRectangle(4, 1, {50, 40});
    // A click beside a directly selected object keeps the selection.
    EXPECT_EQ(selectionCounts(4, 0, 0), callText("select_at", {{"x", 51.6}, {"y", 40}}));
    callText("clear_selection");
    EXPECT_EQ(selectionCounts(1, 0, 0), callText("select_at", {{"x", 51.6}, {"y", 40}}));
    EXPECT_NEAR(51.5f, _simulationFacade->getSelectedSimulationData(false)._objects.at(0)._pos.x, 0.001f);

    // A radius of 3 around 51.5 covers the neighbours too, but the point lies on the selected
    // object, so the selection stays at one.
    EXPECT_EQ(selectionCounts(1, 0, 0), callText("select_at", {{"x", 51.5}, {"y", 40}, {"radius", 3}}));
    // Toggling at 48.4 adds the object at 48.5; toggling at 51.6 then takes out the one at 51.5,
    // so that 48.5 alone remains.
    EXPECT_EQ(selectionCounts(2, 0, 0), callText("select_at", {{"x", 48.4}, {"y", 40}, {"toggle", true}}));
    EXPECT_EQ(selectionCounts(1, 0, 0), callText("select_at", {{"x", 51.6}, {"y", 40}, {"toggle", true}}));
    EXPECT_NEAR(48.5f, _simulationFacade->getSelectedSimulationData(false)._objects.at(0)._pos.x, 0.001f);

    // Without toggle, a click on an empty place empties the selection.
    EXPECT_EQ(selectionCounts(0, 0, 0), callText("select_at", {{"x", 10}, {"y", 10}}));
    EXPECT_EQ(0u, selection().numObjects);
}

// The world wraps, so a point beyond it stands for the point inside it that lies whole world sizes away, however
// far: what is there is selected, and with nothing there the selection is emptied.
TEST_F(McpEditToolsTests, selectingAtAPointBeyondTheWorldSelectsWhatLiesAtItsPlaceInTheWorld)
{
    createRectangle(4, 1, {50, 40});
    struct Case
    {
        // The coordinates are kept as JSON text, so that large numbers reach the parser as they
        // are written here.
        std::string x;
        std::string y;
        int selectedAfterwards;
    };
    // The world is 100 x 80. For example -50 becomes 50 and 150.5 becomes 50.5, while a y of -40
    // becomes 40; all of these hit the selected row, which stays selected. A y of 10 misses it.
    std::vector<Case> const cases{
        {"50.5", "40", 4},
        {"-50", "40", 4},
        {"-50", "10", 0},
        {"150.5", "-40", 4},
        // 1073741952 is 52 beyond a multiple of 100: beside the rectangle's last object.
        {"1073741952", "40", 4},
        // 1e30 is 40 beyond a multiple of 100, -3.4e38 is 96 beyond one: nothing lies there.
        {"1e30", "40", 0},
        {"-3.4e38", "40", 0},
        {"50.5", "1e30", 0},
    };
    for (auto const& [x, y, selectedAfterwards] : cases) {
        SCOPED_TRACE(x + ", " + y);
        // Selecting the whole world again before each case makes the outcomes distinct: 4 means
        // that the selection was kept, 0 that the point emptied it.
        callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
        EXPECT_EQ(selectionCounts(selectedAfterwards, 0, 0), callText("select_at", boost::json::parse(R"({"x":)" + x + R"(,"y":)" + y + "}").as_object()));
        EXPECT_EQ(static_cast<uint32_t>(selectedAfterwards), selection().numObjects);
    }

    callText("clear_selection");
    // With nothing selected, x = 52 picks the nearest object, the one at 51.5. After that -151.6
    // plus 200 gives 48.4, so toggling adds the object at 48.5.
    EXPECT_EQ(selectionCounts(1, 0, 0), callText("select_at", {{"x", 1073741952}, {"y", 40}}));
    EXPECT_NEAR(51.5f, _simulationFacade->getSelectedSimulationData(false)._objects.at(0)._pos.x, 0.001f);
    EXPECT_EQ(selectionCounts(2, 0, 0), callText("select_at", {{"x", -151.6}, {"y", 40}, {"toggle", true}}));
    // As a float 1e30 is a whole number ending in 5040, which leaves 40 when divided by 100 and 0
    // when divided by 80. Toggling at an empty place keeps the selection, unlike a plain click
    // there.
    EXPECT_EQ(selectionCounts(2, 0, 0), callText("select_at", {{"x", 1e30}, {"y", 1e30}, {"toggle", true}})) << "nothing lies at (40, 0) to toggle";

    // Beyond the float range a number would turn into an infinity; beyond the doubles (1e999) the server refuses it
    // before any tool reads it.
    expectRefusedWithoutChange({
        {"select_at", R"({"x":50,"y":-4e38})", "'y' must be between -3.4028235e+38 and 3.4028235e+38, but is -4e+38."},
    });
    auto const selectionBefore = selection().numObjects;
    // The request is posted as raw text because a double cannot hold 1e999, so no JSON value built
    // here could carry it.
    auto const reply = boost::json::parse(
        post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"select_at","arguments":{"x":1e999,"y":40}}})"));
    EXPECT_TRUE(reply.at("result").at("isError").as_bool());
    EXPECT_EQ(
        "'x' is 1e999, beyond the largest number that kivo takes (1.7976931348623157e+308) in size.",
        reply.at("result").at("content").at(0).at("text").as_string())
        << reply;
    EXPECT_EQ(selectionBefore, selection().numObjects);
}

TEST_F(McpEditToolsTests, gluingConnectsTouchingSelectedObjectsOnly)
{
    // Objects created one by one at a distance of 1 touch but have no connections yet.
    for (auto x : {50.0f, 51.0f, 52.0f}) {
        callText("create_object", {{"x", x}, {"y", 40}});
    }
    // The area ends at 51.5 and leaves out the object at 52, which must stay unconnected although
    // it touches the one at 51.
    callText("select_area", {{"x1", 49.5}, {"y1", 39}, {"x2", 51.5}, {"y2", 41}});
    EXPECT_EQ("Connected the touching selected objects.", callText("glue_selection"));
    auto objects = objectsFromLeft();
    EXPECT_TRUE(areConnected(objects[0], objects[1]));
    EXPECT_TRUE(objects[2]._connections.empty());

    // A radius of 0.5 selects just the third object. Its partner at 51 is not selected, which is
    // what sets this tool apart from glue_selection.
    callText("select_at", {{"x", 52}, {"y", 40}, {"radius", 0.5}});
    EXPECT_EQ("Connected the selected objects with the objects they touch.", callText("connect_selection_to_surroundings"));
    objects = objectsFromLeft();
    EXPECT_TRUE(areConnected(objects[1], objects[2]));
}

TEST_F(McpEditToolsTests, cuttingRemovesTheConnectionsCrossingTheLine)
{
    createRectangle(4, 1, {50, 40});
    callText("clear_selection");
    // The line at x = 50 passes between the objects at 49.5 and 50.5, but nothing is selected.
    // With only_in_selection the connection therefore survives, although the reply reads the same
    // as for a real cut.
    EXPECT_EQ(
        "Cut the connections crossing the line from (50, 38) to (50, 42.5).",
        callText("cut_connections", {{"x1", 50}, {"y1", 38}, {"x2", 50}, {"y2", 42.5}, {"only_in_selection", true}}));
    auto objects = objectsFromLeft();
    EXPECT_TRUE(areConnected(objects[1], objects[2]));

    callText("cut_connections", {{"x1", 50}, {"y1", 38}, {"x2", 50}, {"y2", 42}});
    objects = objectsFromLeft();
    // Both directions are checked singly: a negated areConnected would already hold if only one
    // side had lost the connection.
    EXPECT_FALSE(objects[1].isConnectedTo(objects[2]._id));
    EXPECT_FALSE(objects[2].isConnectedTo(objects[1]._id));
    EXPECT_TRUE(areConnected(objects[0], objects[1]));
    EXPECT_TRUE(areConnected(objects[2], objects[3]));
}

TEST_F(McpEditToolsTests, velocitiesAreSetRotatingAndMadeUniform)
{
    createRectangle(4, 1, {50, 40});
    EXPECT_EQ("Set the velocity of the selection to (0.5, -2).", callText("set_selection_velocity", {{"vx", 0.5}, {"vy", -2}}));
    for (auto const& object : world()._objects) {
        EXPECT_EQ((RealVector2D{0.5f, -2.0f}), object._vel);
    }

    EXPECT_EQ("Set the angular velocity of the selection to 10 degrees per time step.", callText("set_selection_angular_velocity", {{"angular_velocity", 10}}));
    auto objects = objectsFromLeft();
    // The rotation replaces the earlier velocity (0.5, -2) instead of adding to it, or x would
    // still be 0.5. The ends lie 1.5 from the centre, so at 10 degrees per step they move at about
    // 0.26 in y, in opposite directions.
    EXPECT_LT(std::abs(objects[0]._vel.x), 0.001f);
    EXPECT_GT(std::abs(objects[0]._vel.y), 0.1f);
    EXPECT_NEAR(objects[0]._vel.y, -objects[3]._vel.y, 0.001f);

    // The opposite velocities of the rotation cancel out, so the average that the objects take on
    // is zero.
    EXPECT_EQ("The selected objects move with their average velocity.", callText("uniform_selection_velocities"));
    for (auto const& object : world()._objects) {
        EXPECT_NEAR(0.0f, object._vel.x, 0.001f);
        EXPECT_NEAR(0.0f, object._vel.y, 0.001f);
    }
}

// The check foresees the velocities the engine gives, also of a structure across the border, which turns
// about its own centre; where one would leave its bound, the call is refused as the multipliers refuse copies.
TEST_F(McpEditToolsTests, angularVelocitiesThatWouldGiveVelocitiesBeyondTheirBoundAreRefused)
{
    // Computes the velocities on a copy of the selected data, with the same service and the real
    // world size, and leaves the simulation alone. It has to run before the tool call whose result
    // it is compared with.
    auto foresee = [&](float angularVelocity) {
        auto result = _simulationFacade->getSelectedSimulationData(false);
        DescEditService::get().setRotationVelocities(result, angularVelocity, _simulationFacade->getWorldSize());
        return result;
    };
    auto expectForeseen = [&](ContentDesc const& foreseen) {
        auto const turned = world();
        // Objects are matched by id, as the world may return them in another order than the
        // selection.
        for (auto const& object : foreseen._objects) {
            auto const& inWorld = turned.getObjectRef(object._id);
            EXPECT_NEAR(object._vel.x, inWorld._vel.x, 0.001f) << object._id;
            EXPECT_NEAR(object._vel.y, inWorld._vel.y, 0.001f) << object._id;
        }
    };

    // Ten objects around x = 1 reach from -3.5 to 5.5, so the left part of the row lies at the
    // right border of the world.
    createRectangle(10, 1, {1, 40});
    auto const acrossTheBorder = foresee(85);
    callText("set_selection_angular_velocity", {{"angular_velocity", 85}});
    expectForeseen(acrossTheBorder);
    auto const objects = world()._objects;
    // The ends move in opposite directions, so the fastest object is found by the size of its
    // velocity, here 4.5 * 85 * Pi / 180, about 6.68.
    auto const fastest = std::ranges::max(objects, {}, [](ObjectDesc const& object) { return std::abs(object._vel.y); });
    EXPECT_NEAR(4.5f * 85 * Pi / 180, std::abs(fastest._vel.y), 0.001f) << "the ends lie 4.5 from the centre, not 99 apart";

    // The ends of a row of 130 lie 64.5 from its centre: at 90 degrees per step they would move at 101.3.
    _simulationFacade->newSimulation(0, {400, 80}, _simulationFacade->getSimulationParameters());
    createRectangle(130, 1, {200, 40});
    auto tooFast = foresee(90);
    // The refusal names the object with the lowest id among those beyond the bound; sorting first
    // makes the search stop at that same object.
    std::ranges::sort(tooFast._objects, {}, &ObjectDesc::_id);
    auto const beyond = std::ranges::find_if(tooFast._objects, [](ObjectDesc const& object) { return std::abs(object._vel.y) > 100; });
    // The message below reads the found object, so the test must stop here if there is none.
    ASSERT_NE(tooFast._objects.end(), beyond);
    // The engine hands out a world of many blocks in no fixed order, so the refusal is compared by id.
    auto const before = world();
    EXPECT_EQ(
        "The result would give object " + std::to_string(beyond->_id) + " a value of " + ValueBounds::format(beyond->_vel.y)
            + " in 'vel', which must be between -100 and 100. Nothing was changed.",
        callError("set_selection_angular_velocity", {{"angular_velocity", 90}}));
    auto const after = world();
    ASSERT_EQ(before._objects.size(), after._objects.size());
    for (auto const& object : before._objects) {
        EXPECT_EQ(object, after.getObjectRef(object._id));
    }
    // At 85 degrees the ends move at 64.5 * 85 * Pi / 180, about 95.7, which is within 100. The
    // same row is accepted, so it was the velocity that caused the refusal.
    auto const justWithin = foresee(85);
    callText("set_selection_angular_velocity", {{"angular_velocity", 85}});
    expectForeseen(justWithin);
}

TEST_F(McpEditToolsTests, copiedContentIsPastedWithFreshIdsAsTheSelection)
{
    createRectangle(4, 1, {50, 40});
    callText("create_object", {{"x", 50}, {"y", 45}, {"material", "energy_particle"}});
    // The area reaches up to y = 46 to take in the particle at y = 45 along with the row.
    callText("select_area", {{"x1", 45}, {"y1", 35}, {"x2", 55}, {"y2", 46}});
    EXPECT_EQ("Copied 4 objects and 1 energy particle.", callText("copy_selection"));

    EXPECT_EQ("Pasted the copied content at (20, 20.5). It is selected now.", callText("paste_selection", {{"x", 20}, {"y", 20.5}}));
    // The originals stay: 4 + 4 objects and 1 + 1 particles. The selection holds the pasted half
    // alone, and its centre is the position that was asked for.
    EXPECT_EQ(8u, world()._objects.size());
    EXPECT_EQ(2u, world()._energies.size());
    auto pasted = selection();
    EXPECT_EQ(4u, pasted.numObjects);
    EXPECT_EQ(1u, pasted.numParticles);
    EXPECT_NEAR(20.0f, pasted.pos.x, 0.01f);
    EXPECT_NEAR(20.5f, pasted.pos.y, 0.01f);
    EXPECT_EQ(std::vector<std::string>{"Selection pasted"}, _context.messages);

    // The second paste uses the same copied content without a position. It must get ids of its own
    // again, or it would clash with the first paste.
    EXPECT_EQ("Pasted the copied content at (0, 0). It is selected now.", callText("paste_selection"));
    auto content = world();
    EXPECT_EQ(12u, content._objects.size());
    EXPECT_TRUE(content.hasUniqueIds());

    callText("select_at", {{"x", 48.5}, {"y", 40}, {"radius", 0.5}});
    EXPECT_EQ("Copied 1 object and 0 energy particles.", callText("copy_selection"));
    // The same single object is selected, but include_clusters follows its connections and copies
    // the whole row of four.
    EXPECT_EQ("Copied 4 objects and 0 energy particles.", callText("copy_selection", {{"include_clusters", true}}));
}

TEST_F(McpEditToolsTests, forcesPushTheObjectsNearTheLine)
{
    createRectangle(4, 1, {50, 40});
    // This object lies 20 away from the line, far beyond the radius of 1, and shows that the force
    // stays local.
    callText("create_object", {{"x", 50}, {"y", 60}});
    EXPECT_EQ(
        "Applied a force along the line from (48, 40) to (53, 40). It takes effect as soon as the simulation runs.",
        callText("apply_force", {{"x1", 48}, {"y1", 40}, {"x2", 53}, {"y2", 40}, {"radius", 1}, {"strength", 0.5}}));

    // True once the whole row moves to the right; the object at y = 60 is left out because it is
    // not meant to move.
    auto pushed = [this] {
        for (auto const& object : world()._objects) {
            if (object._pos.y < 50 && object._vel.x <= 0) {
                return false;
            }
        }
        return true;
    };
    // The engine's thread applies the force; a busy machine may keep it waiting a while.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Running out of time is no failure by itself; the checks below then report the velocities
    // that are missing.
    while (!pushed() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto const& object : world()._objects) {
        EXPECT_NEAR(object._pos.y < 50 ? 0.5f : 0.0f, object._vel.x, 0.001f);
        EXPECT_NEAR(0.0f, object._vel.y, 0.001f);
    }

    _simulationFacade->runSimulation();
    // While the simulation runs, the reply lacks the sentence about taking effect later. A
    // strength of 0 is the lower bound and is accepted.
    EXPECT_EQ(
        "Applied a force along the line from (48, 40) to (53, 40).",
        callText("apply_force", {{"x1", 48}, {"y1", 40}, {"x2", 53}, {"y2", 40}, {"strength", 0}}));
    _simulationFacade->pauseSimulation();
}

TEST_F(McpEditToolsTests, badArgumentsAndEmptySelectionsChangeNothing)
{
    auto const nothingSelected = "Nothing is selected. Select objects with select_area or select_at first.";
    createRectangle(2, 1, {50, 40});
    // createRectangle leaves its objects selected, so the selection must be cleared to reach the
    // refusals for an empty one.
    callText("clear_selection");
    // Start and end count as the same point within a small tolerance: 1 and 1.00005 are refused.
    // Bounds are tried just outside, such as 10.5 for a limit of 10.
    expectRefusedWithoutChange({
        {"glue_selection", "{}", nothingSelected},
        {"connect_selection_to_surroundings", "{}", nothingSelected},
        {"set_selection_velocity", R"({"vx":1,"vy":1})", nothingSelected},
        {"set_selection_angular_velocity", R"({"angular_velocity":1})", nothingSelected},
        {"uniform_selection_velocities", "{}", nothingSelected},
        {"copy_selection", "{}", nothingSelected},
        {"select_at", R"({"x":50})", "Missing argument 'y'."},
        {"select_at", R"({"x":50,"y":40,"radius":0.05})", "'radius' must be between 0.1 and 100."},
        {"select_at", R"({"x":50,"y":40,"radius":150})", "'radius' must be between 0.1 and 100."},
        {"select_at", R"({"x":50,"y":40,"toggle":"no"})", "'toggle' must be a boolean."},
        {"cut_connections", R"({"x1":1,"y1":1,"x2":1,"y2":1.00005})", "The start and end point of the cut must differ."},
        {"cut_connections", R"({"x1":1,"y1":1,"x2":"2","y2":1})", "'x2' must be a number."},
        {"cut_connections", R"({"x1":1,"y1":1,"x2":2,"y2":1,"only_in_selection":1})", "'only_in_selection' must be a boolean."},
        {"set_selection_velocity", R"({"vx":10.5,"vy":1})", "'vx' must be between -10 and 10."},
        {"set_selection_velocity", R"({"vx":1})", "Missing argument 'vy'."},
        {"set_selection_angular_velocity", R"({"angular_velocity":-91})", "'angular_velocity' must be between -90 and 90."},
        {"apply_force", R"({"x1":1,"y1":1,"x2":1,"y2":1})", "The start and end point must differ."},
        {"apply_force", R"({"x1":1,"y1":1,"x2":5,"y2":1,"strength":6})", "'strength' must be between 0 and 5."},
        {"apply_force", R"({"x1":1,"y1":1,"x2":5,"y2":1,"radius":0})", "'radius' must be between 0.1 and 100."},
    });

    // With objects selected, the wrong type of the argument is the one reason left to refuse these
    // calls.
    callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 99}, {"y2", 79}});
    expectRefusedWithoutChange({
        {"glue_selection", R"({"include_clusters":"yes"})", "'include_clusters' must be a boolean."},
        {"copy_selection", R"({"include_clusters":0})", "'include_clusters' must be a boolean."},
    });
    // Something has to be copied first, or paste_selection would be refused for that instead of
    // for its position.
    callText("copy_selection");
    // The world includes 0 but not its size, so y = 80 is outside and 79.99999 stands for the
    // largest float below it. The message adds this detail for a point right at the border and
    // omits it for 1e30.
    expectRefusedWithoutChange({
        {"paste_selection", R"({"x":"1"})", "'x' must be a number."},
        {"paste_selection", R"({"x":1e30,"y":10})", "The position (1e+30, 10.0) of 'x' and 'y' lies outside the world of size 100 x 80."},
        {"paste_selection",
         R"({"x":10,"y":80})",
         "The position (10.0, 80.0) of 'x' and 'y' lies outside the world of size 100 x 80; as a float, y is 80, and the world holds y from 0 to "
         "79.99999."},
    });
}
