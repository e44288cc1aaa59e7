/*
 * Runs the MCP tools that create objects against a simulation world of 100 x 80 and checks both
 * the text answer and what the world then holds. Successful calls go through callText, after which
 * world() and selection() are compared with the answer; bad calls are collected as tool, arguments
 * and expected message and handed to expectRefusedWithoutChange. Further tests cover patterns read
 * from image files, which are written to a temporary folder first, and the tool schema that
 * clients receive from tools/list.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "Base/PictureService.h"
#include "McpWorldEditingTestSupport.h"

class McpCreatorToolsTests : public McpWorldEditingTest
{};

namespace
{
    // One call and its expected outcome. An empty answer marks a shape whose exact count is not
    // fixed here; numObjects and numEnergyParticles are then ignored. For cases that create energy
    // particles only, objectType has no effect, because there is no object to compare it with.
    struct CreationCase
    {
        std::string tool;
        std::string arguments;
        std::string answer;
        size_t numObjects;
        size_t numEnergyParticles;
        ObjectType objectType;
        bool connected;
    };

    // Lets the assertions below append the failing call to their message, since all cases share
    // one loop.
    std::ostream& operator<<(std::ostream& stream, CreationCase const& creation)
    {
        return stream << creation.tool << " " << creation.arguments;
    }

    std::filesystem::path createTemporaryFolder()
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        // A folder that already exists under this name is reused without an error.
        auto result = std::filesystem::temp_directory_path() / ("kivo-creator-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(result);
        return result;
    }
}

// Each case starts from an empty world, so everything found afterwards comes from the one call and
// must also be selected.
TEST_F(McpCreatorToolsTests, everyShapeIsAddedAndSelected)
{
    // The counts follow from the geometry. A hexagon of 3 layers has 1 + 6 + 12 = 19 objects. A
    // ring with both radii 2 has a circumference of about 12.57 and takes 12 objects at distance
    // 1. The line of lengths 10 and 5 has 10 + 5 + 1 = 16, its corner counted once. Degenerate
    // input gives one unconnected object: a disc of radius 0, a stroke of one point, a line
    // between equal points. Fluid stays unconnected even in a grid.
    std::vector<CreationCase> const cases = {
        {"create_object",
         R"({"x":12.5,"y":40,"material":"energy_particle","energy":30})",
         "Created a single object at (12.5, 40.0) with 1 energy particle. The new objects are selected.",
         0,
         1,
         ObjectType_Solid,
         false},
        {"create_object", "{}", "Created a single object at (0.0, 0.0) with 1 solid object. The new objects are selected.", 1, 0, ObjectType_Solid, false},
        {"create_rectangle",
         R"({"horizontal_objects":10,"vertical_objects":10,"center_x":50,"center_y":40})",
         "Created a rectangle centered at (50.0, 40.0) with 100 solid objects. The new objects are selected.",
         100,
         0,
         ObjectType_Solid,
         true},
        {"create_rectangle",
         R"({"horizontal_objects":2,"vertical_objects":3,"center_x":50,"center_y":40,"material":"energy_particle"})",
         "Created a rectangle centered at (50.0, 40.0) with 6 energy particles. The new objects are selected.",
         0,
         6,
         ObjectType_Solid,
         false},
        {"create_rectangle",
         R"({"horizontal_objects":4,"vertical_objects":4,"center_x":50,"center_y":40,"material":"fluid","object_distance":2})",
         "Created a rectangle centered at (50.0, 40.0) with 16 fluid objects. The new objects are selected.",
         16,
         0,
         ObjectType_Fluid,
         false},
        {"create_hexagon",
         R"({"layers":3,"center_x":30,"center_y":30,"material":"free_cell"})",
         "Created a hexagon centered at (30.0, 30.0) with 19 free cells. The new objects are selected.",
         19,
         0,
         ObjectType_FreeCell,
         true},
        {"create_disc",
         R"({"outer_radius":0,"center_x":30,"center_y":30})",
         "Created a disc centered at (30.0, 30.0) with 1 solid object. The new objects are selected.",
         1,
         0,
         ObjectType_Solid,
         false},
        {"create_disc",
         R"({"outer_radius":2,"inner_radius":2,"center_x":30,"center_y":30})",
         "Created a ring centered at (30.0, 30.0) with 12 solid objects. The new objects are selected.",
         12,
         0,
         ObjectType_Solid,
         true},
        {"draw_freehand",
         R"({"points":[[20,20]]})",
         "Created a freehand stroke with 1 solid object. The new objects are selected.",
         1,
         0,
         ObjectType_Solid,
         false},
        {"draw_freehand", R"({"points":[[20,20],[30,20]],"pencil_radius":2})", "", 0, 0, ObjectType_Solid, true},
        {"create_line", R"({"points":[[10,10],[10,10]]})", "Created a line with 1 solid object. The new objects are selected.", 1, 0, ObjectType_Solid, false},
        {"create_line",
         R"({"points":[[10,10],[20,10],[20,15]]})",
         "Created a line with 16 solid objects. The new objects are selected.",
         16,
         0,
         ObjectType_Solid,
         true},
        {"create_curve", R"({"control_points":[[10,10],[20,30],[30,10]],"object_distance":2})", "", 0, 0, ObjectType_Solid, true},
        {"create_polygon", R"({"points":[[10,10],[20,10],[20,20],[10,20]],"is_static":true,"sticky":true,"color":3})", "", 0, 0, ObjectType_Solid, true},
    };
    for (auto const& creation : cases) {
        // Without this the objects of earlier cases would add to the counts, and the comparison of
        // the selection with the whole world would no longer hold.
        _simulationFacade->clear();
        auto answer = callText(creation.tool, boost::json::parse(creation.arguments).as_object());
        auto content = world();
        // The exact comparison also pins the wording, such as the singular for one object and the
        // name ring instead of disc once an inner radius is given.
        if (!creation.answer.empty()) {
            EXPECT_EQ(creation.answer, answer) << creation;
            EXPECT_EQ(creation.numObjects, content._objects.size()) << creation;
            EXPECT_EQ(creation.numEnergyParticles, content._energies.size()) << creation;
        } else {
            // Shapes whose count depends on the sampling: the answer names what the world holds.
            EXPECT_GT(content._objects.size(), 1u) << creation;
            // Only the part from " with " on is compared, as the text before it depends on the
            // shape. The plural is right because more than one object is required above. If " with
            // " were absent, substr would throw on the position npos and the test would fail.
            EXPECT_EQ(
                " with " + std::to_string(content._objects.size()) + " solid objects. The new objects are selected.", answer.substr(answer.find(" with ")))
                << creation;
        }
        auto selected = selection();
        EXPECT_EQ(content._objects.size(), selected.numObjects) << creation;
        EXPECT_EQ(content._energies.size(), selected.numParticles) << creation;
        // One connected object is enough to set the flag, so a case with connected = true does not
        // demand that every object is connected, while false demands that none is.
        bool anyConnection = false;
        for (auto const& object : content._objects) {
            EXPECT_EQ(creation.objectType, object.getObjectType()) << creation;
            anyConnection |= !object._connections.empty();
        }
        EXPECT_EQ(creation.connected, anyConnection) << creation;
    }
    // Each creation must report its new selection at least once; further reports, for example from
    // clearing the world, are allowed.
    EXPECT_GE(_context.selectionChanges, static_cast<int>(cases.size()));
}

// Uses values that differ between the properties, so that a mix-up, say of stiffness 0.25 and glow
// 0.75, is noticed. Energy and glow are read from the fluid part of the object, the others from
// the object itself.
TEST_F(McpCreatorToolsTests, materialPropertiesReachEveryObject)
{
    callText(
        "create_rectangle",
        {{"horizontal_objects", 3},
         {"vertical_objects", 2},
         {"center_x", 50},
         {"center_y", 40},
         {"material", "fluid"},
         {"color", 4},
         {"energy", 55.5},
         {"stiffness", 0.25},
         {"glow", 0.75},
         {"is_static", true},
         {"sticky", true}});
    auto content = world();
    // Stops the test on a wrong count, because the average below divides by the fixed number 6.
    ASSERT_EQ(6u, content._objects.size());
    for (auto const& object : content._objects) {
        EXPECT_EQ(4, object._color);
        EXPECT_FLOAT_EQ(0.25f, object._stiffness);
        EXPECT_TRUE(object._isStatic);
        EXPECT_TRUE(object._sticky);
        EXPECT_FLOAT_EQ(55.5f, object.getFluidRef()._energy);
        EXPECT_FLOAT_EQ(0.75f, object.getFluidRef()._glow);
    }
    // The mean position of the 3 x 2 grid is its centre. This works as a plain average because the
    // grid lies in the middle of the world, far from the edges where positions wrap.
    RealVector2D center;
    for (auto const& object : content._objects) {
        center += object._pos;
    }
    EXPECT_NEAR(50.0f, center.x / 6, 0.01f);
    EXPECT_NEAR(40.0f, center.y / 6, 0.01f);
}

TEST_F(McpCreatorToolsTests, patternsAreMadeFromTheBrightPixelsOfAPicture)
{
    auto folder = createTemporaryFolder();
    // Three bytes per pixel, row by row: red, dark grey and green, then blue, dark grey and light
    // grey. The greys of 10 and 20 are skipped, which leaves the 4 objects expected below. A pure
    // colour counts as bright although two of its channels are 0.
    PictureData picture{.size = {3, 2}, .pixels = {255, 0, 0, 10, 10, 10, 0, 255, 0, 0, 0, 255, 20, 20, 20, 200, 200, 200}};
    PictureService::get().writePngFile(picture, folder / "pattern.png");

    EXPECT_EQ(
        "Created a pattern from the image centered at (50.0, 40.0) with 4 solid objects. The new objects are selected.",
        callText("create_pattern_from_image", {{"file_path", (folder / "pattern.png").string()}, {"center_x", 50}, {"center_y", 40}}));
    auto content = world();
    ASSERT_EQ(4u, content._objects.size());
    for (auto const& object : content._objects) {
        EXPECT_EQ(ObjectType_Solid, object.getObjectType());
        // The call names neither material nor energy, so this checks the defaults: solid with an
        // energy of 100.
        EXPECT_FLOAT_EQ(100.0f, object.getSolidRef()._energy);
    }

    // 2 x 2 pixels of 3 bytes each, all at the grey level 20 that was skipped above. The file is a
    // valid image, yet yields no object.
    PictureData dark{.size = {2, 2}, .pixels = std::vector<uint8_t>(12, 20)};
    PictureService::get().writePngFile(dark, folder / "dark.png");
    // 1001 x 1000 = 1,001,000 pixels, just over the limit of 1,000,000. All of them are dark and
    // would create nothing, so the expected refusal shows that the size is judged by the number of
    // pixels, not by the bright ones.
    PictureData large{.size = {1001, 1000}, .pixels = std::vector<uint8_t>(1001 * 1000 * 3, 20)};
    PictureService::get().writePngFile(large, folder / "large.png");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tool opens the file.
    std::ofstream(folder / "text.png") << "no picture";
    // Removes the four objects of the successful call, so the refusals below start from an empty
    // world.
    _simulationFacade->clear();
    auto folderText = folder.string();
    // The folder path is pasted into the JSON text as it is, which requires a path without quotes
    // or backslashes. The cases separate the ways a path can fail: a folder, a device, a missing
    // file, a file that is no image, an image without bright pixels and one that is too large. The
    // dark image is used again with half a centre, where the missing coordinate has to be reported
    // instead.
    expectRefusedWithoutChange({
        {"create_pattern_from_image", R"({"file_path":")" + folderText + R"("})", "'" + folderText + "' is a folder, not a file."},
        {"create_pattern_from_image",
         R"({"file_path":"/dev/zero"})",
         "'/dev/zero' is not a regular file (a device, pipe or socket cannot be read as an image)."},
        {"create_pattern_from_image", R"({"file_path":")" + folderText + R"(/missing.png"})", "The file '" + folderText + "/missing.png' does not exist."},
        {"create_pattern_from_image",
         R"({"file_path":")" + folderText + R"(/text.png"})",
         "The file '" + folderText + "/text.png' could not be read as an image."},
        {"create_pattern_from_image",
         R"({"file_path":")" + folderText + R"(/dark.png","center_x":50,"center_y":40})",
         "No objects were created. Check the size and position parameters."},
        {"create_pattern_from_image", R"({"file_path":")" + folderText + R"(/dark.png","center_x":50})", "Specify both 'center_x' and 'center_y' or neither."},
        {"create_pattern_from_image", R"({"file_path":7})", "'file_path' must be a string."},
        {"create_pattern_from_image",
         R"({"file_path":")" + folderText + R"(/large.png"})",
         "This would create about 1,001,000 objects, but at most 1,000,000 are allowed per command. Use a smaller image."},
    });
    std::filesystem::remove_all(folder);
}

TEST_F(McpCreatorToolsTests, badArgumentsAreRefusedWithoutChangingTheWorld)
{
    // Gives the world some content, so that a refused call has something it could wrongly alter or
    // remove.
    createRectangle(2, 2, {50, 40});
    // 44 strokes across the world of 80 each, drawn with the widest pencil.
    std::string zigZag;
    // Odd strokes run to x = 90 and even ones back to 10, starting from the [10,10] that the call
    // puts in front. The length is 44 * 80 = 3520, and the expected 1,017,569 equals (3520 + 1) *
    // 17 * 17, with 17 = 2 * 8 + 1 for pencil radius 8. With 43 strokes the same sum gives
    // 994,449, which is below the limit.
    for (int stroke = 1; stroke <= 44; ++stroke) {
        zigZag += stroke % 2 == 1 ? ",[90,10]" : ",[10,10]";
    }
    // Size limits apply to an estimate made before anything is created. For the hexagon it is 3 *
    // 578 * 578 = 1,002,252, while 577 layers would give 998,787 and pass. The disc of radius 1e30
    // is estimated at 3.77e+60, far beyond the float range, so this arithmetic needs double. With
    // equal radii the estimate follows the circumference, 2 * pi * 1e30. Positions exactly on the
    // far edge are outside, and the float explanation is expected for such borderline values but
    // not for clear ones like -0.5 or 90.
    expectRefusedWithoutChange({
        {"create_object", R"({"material":"Solid"})", "'material' must be one of solid, fluid, free_cell, energy_particle."},
        {"create_object", R"({"material":3})", "'material' must be a string."},
        {"create_object", R"({"y":5})", "Specify both 'x' and 'y' or neither."},
        {"create_object",
         R"({"x":100,"y":5})",
         "The position (100.0, 5.0) of 'x' and 'y' lies outside the world of size 100 x 80; as a float, x is 100, and the world holds x from 0 to 99.99999."},
        {"create_object",
         R"({"x":5,"y":80})",
         "The position (5.0, 80.0) of 'x' and 'y' lies outside the world of size 100 x 80; as a float, y is 80, and the world holds y from 0 to 79.99999."},
        // Decided on the floats that would be stored: 99.9999999 rounds to 100, -1e-40 stays below 0.
        {"create_object",
         R"({"x":99.9999999,"y":79.9999999})",
         "The position (100.0, 80.0) of 'x' and 'y' lies outside the world of size 100 x 80; as a float, x is 100, and the world holds x from 0 to "
         "99.99999; as a float, y is 80, and the world holds y from 0 to 79.99999."},
        {"create_object",
         R"({"x":-1e-40,"y":5})",
         "The position (-0.0, 5.0) of 'x' and 'y' lies outside the world of size 100 x 80; as a float, x is -1e-40, and the world holds x from 0 to "
         "99.99999."},
        {"create_object", R"({"x":-0.5,"y":5})", "The position (-0.5, 5.0) of 'x' and 'y' lies outside the world of size 100 x 80."},
        {"create_object", R"({"x":1234.5,"y":5})", "The position (1,234.5, 5.0) of 'x' and 'y' lies outside the world of size 100 x 80."},
        {"create_object", R"({"x":1e18,"y":5})", "The position (1e+18, 5.0) of 'x' and 'y' lies outside the world of size 100 x 80."},
        {"create_object", R"({"x":"1","y":5})", "'x' must be a number."},
        {"create_object", R"({"color":10})", "'color' must be between 0 and 9."},
        {"create_object", R"({"energy":-1})", "'energy' must be between 0 and 16777216."},
        {"create_object", R"({"energy":1e30})", "'energy' must be between 0 and 16777216."},
        {"create_rectangle", R"({"horizontal_objects":2,"vertical_objects":2,"energy":16777217.5})", "'energy' must be between 0 and 16777216."},
        {"create_disc", R"({"outer_radius":2,"center_x":50,"center_y":40,"glow":1.5})", "'glow' must be between 0 and 1."},
        {"create_object", R"({"stiffness":1.5})", "'stiffness' must be between 0 and 1."},
        {"create_object", R"({"is_static":1})", "'is_static' must be a boolean."},
        {"create_rectangle", R"({"horizontal_objects":3})", "Missing argument 'vertical_objects'."},
        {"create_rectangle", R"({"horizontal_objects":0,"vertical_objects":3})", "'horizontal_objects' must be between 1 and 2147483647."},
        {"create_rectangle", R"({"horizontal_objects":2,"vertical_objects":2,"center_x":50})", "Specify both 'center_x' and 'center_y' or neither."},
        {"create_rectangle",
         R"({"horizontal_objects":1000,"vertical_objects":1001,"center_x":50,"center_y":40})",
         "This would create about 1,001,000 objects, but at most 1,000,000 are allowed per command. Use fewer 'horizontal_objects' or 'vertical_objects'."},
        {"create_rectangle",
         R"({"horizontal_objects":2,"vertical_objects":2,"center_x":50,"center_y":40,"object_distance":0.4})",
         "'object_distance' must be between 0.5 and 10."},
        {"create_hexagon",
         R"({"layers":578,"center_x":50,"center_y":40})",
         "This would create about 1,002,252 objects, but at most 1,000,000 are allowed per command. Use fewer 'layers'."},
        {"create_disc", R"({"outer_radius":1,"inner_radius":2,"center_x":50,"center_y":40})", "'inner_radius' must not be greater than 'outer_radius'."},
        {"create_disc", R"({"center_x":50,"center_y":40})", "Missing argument 'outer_radius'."},
        {"create_disc",
         R"({"outer_radius":1e30,"center_x":50,"center_y":40})",
         "This would create about 3.77e+60 objects, but at most 1,000,000 are allowed per command. Reduce the size or increase 'object_distance'."},
        {"create_disc",
         R"({"outer_radius":1e30,"inner_radius":1e30,"center_x":50,"center_y":40})",
         "This would create about 6.28e+30 objects, but at most 1,000,000 are allowed per command. Reduce the size or increase 'object_distance'."},
        {"draw_freehand", R"({"points":[]})", "'points' needs at least 1 point."},
        {"draw_freehand", R"({"points":[[10,10],[10,90]]})", "The position (10.0, 90.0) of 'points'[1] lies outside the world of size 100 x 80."},
        {"draw_freehand", R"({"points":[[10,10]],"pencil_radius":9})", "'pencil_radius' must be between 1 and 8."},
        {"draw_freehand",
         R"({"pencil_radius":8,"points":[[10,10])" + zigZag + "]}",
         "This would create about 1,017,569 objects, but at most 1,000,000 are allowed per command. Draw a shorter stroke or use a smaller "
         "'pencil_radius'."},
        {"create_line", R"({"points":[[1,1]]})", "'points' needs at least 2 points."},
        {"create_line", R"({"points":[[1,1],[2]]})", "'points'[1] must be an [x, y] pair of numbers."},
        {"create_curve",
         R"({"points":[[1,1],[2,2]]})",
         "Unknown argument 'points', allowed are: control_points, object_distance, material, color, energy, stiffness, glow, is_static and sticky."},
        {"create_polygon", R"({"points":[[10,10],[20,10],[30,10]]})", "No objects were created. Check the size and position parameters."},
        {"create_polygon", R"({"points":[[10,10],[20,10]]})", "'points' needs at least 3 points."},
        {"create_rectangle",
         R"({"horizontal_objects":2,"vertical_objects":2,"center_x":50,"center_y":-1e30})",
         "The position (50.0, -1e+30) of 'center_x' and 'center_y' lies outside the world of size 100 x 80."},
        {"create_polygon",
         R"({"points":[[10,10],[20,10],[20,80]]})",
         "The position (20.0, 80.0) of 'points'[2] lies outside the world of size 100 x 80; as a float, y is 80, and the world holds y from 0 to "
         "79.99999."},
    });

    // A number beyond the float range is named as sent, not as the infinity it would become.
    std::vector<RefusedCall> overflows;
    // Only the first pair names its type; the list takes its element type from it and converts the
    // other two. The three tools share the check but differ in the name of their point list.
    for (auto const& [tool, key] : {std::pair{"draw_freehand", "points"}, {"create_line", "points"}, {"create_curve", "control_points"}}) {
        // 3.5e38 still fits a double, so the JSON parser keeps it as a finite number; it exceeds
        // only the float maximum of about 3.4028235e38.
        auto arguments = std::string(R"({")").append(key).append(R"(":[[10,10],[20,3.5e38]]})");
        // The indexes count from zero: [1][1] is the y of the second point.
        auto message = std::string("'").append(key).append("'[1][1] must be between -3.4028235e+38 and 3.4028235e+38, but is 3.5e+38.");
        overflows.push_back({tool, arguments, message});
    }
    expectRefusedWithoutChange(overflows);

    // Each point costs work, a control point of a curve quadratically: the counts are limited.
    auto pointList = [](size_t count) {
        boost::json::array result;
        for (size_t index = 0; index < count; ++index) {
            // x cycles from 10 to 59 and y stays 10, so each point lies inside the world and the
            // count remains the only reason to refuse. The lists below are one point over their
            // limits of 100 and 10,000.
            result.push_back(boost::json::array{10 + index % 50, 10});
        }
        return boost::json::serialize(result);
    };
    expectRefusedWithoutChange({
        {"create_curve", R"({"control_points":)" + pointList(101) + "}", "'control_points' holds 101 points, but at most 100 are allowed."},
        {"create_line", R"({"points":)" + pointList(10001) + "}", "'points' holds 10,001 points, but at most 10,000 are allowed."},
        {"draw_freehand", R"({"points":)" + pointList(10001) + "}", "'points' holds 10,001 points, but at most 10,000 are allowed."},
        {"create_polygon", R"({"points":)" + pointList(10001) + "}", "'points' holds 10,001 points, but at most 10,000 are allowed."},
    });
}

// Reads the schema through the protocol, as a client would, instead of asking the tool directly.
TEST_F(McpCreatorToolsTests, schemasListTheOwnPropertiesBeforeTheSharedOnes)
{
    auto reply = boost::json::parse(post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
    // Points into reply, which therefore has to outlive it. It stays null if the tool is not
    // listed, and the assertion after the loop then ends the test before the pointer is used.
    boost::json::object const* rectangle = nullptr;
    for (auto const& tool : reply.at("result").at("tools").as_array()) {
        if (tool.at("name") == "create_rectangle") {
            rectangle = &tool.at("inputSchema").as_object();
        }
    }
    ASSERT_NE(nullptr, rectangle);
    std::vector<std::string> names;
    // A Boost.JSON object is iterated in the order its keys were inserted, so the names can be
    // compared as a sequence. Sorting them first would hide a wrong order.
    for (auto const& property : rectangle->at("properties").as_object()) {
        names.emplace_back(property.key());
    }
    EXPECT_EQ(
        (std::vector<std::string>{
            "horizontal_objects",
            "vertical_objects",
            "center_x",
            "center_y",
            "object_distance",
            "material",
            "color",
            "energy",
            "stiffness",
            "glow",
            "is_static",
            "sticky"}),
        names);
    // The centre coordinates are not required, although a call that gives just one of them is
    // refused; the schema does not express that rule.
    EXPECT_EQ(boost::json::array({"horizontal_objects", "vertical_objects"}), rectangle->at("required"));
    // Compared as text, so the order of the keys and of the enum values counts too, not just the
    // content.
    EXPECT_EQ(
        R"({"type":"string","description":"solid: elastic soft body material, fluid: liquid-like material, free_cell: cells that do not belong to creatures, energy_particle: free energy. Default: solid","enum":["solid","fluid","free_cell","energy_particle"]})",
        McpArguments::toCompactJson(rectangle->at("properties").at("material")));
    // The text also pins how numbers are written: 0.5 and 10 in plain decimal form, where the
    // serializer of Boost.JSON would use an exponent for 0.5. The bounds match the refusal of
    // object_distance 0.4 in the test of bad arguments.
    EXPECT_EQ(
        R"({"type":"number","description":"Distance between neighboring objects. Default: 1","minimum":0.5,"maximum":10})",
        McpArguments::toCompactJson(rectangle->at("properties").at("object_distance")));
}
