/*
 * Saves and loads camera flights in a temporary folder and checks the round trip, the text format,
 * the defaults for values that cannot be read, and the refusals. A refusal is an exception whose
 * message names the reason. The refusal tests run through tables of paths that include folders,
 * FIFOs and devices, which makes them depend on a POSIX system.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Base/TemporaryFolder.h"
#include "Gui/Controllers/CameraFlight.h"

class CameraFlightTests : public testing::Test
{
protected:
    // Calls with the same name overwrite each other's file. The table of refused files is built
    // completely before its first load, so each entry there needs a name of its own.
    std::filesystem::path writeFlightFile(std::string const& content, std::string const& name = "test")
    {
        auto path = _folder.path() / (name + ".flight.json");
        writeFile(path, content);
        return path;
    }

    TemporaryFolder _folder;
};

TEST_F(CameraFlightTests, savedFlightLoadsWithTheSameWaypointsAndSettings)
{
    CameraFlight flight{
        .waypoints = {{12.5f, -3.25f, 0.02f, 0.1f, 100000}, {1e4f, 2e3f, 200, 3600, 0.01f}, {1, 2, 3, 4, 5}},
        .smoothing = 2.5f,
        .fps = 24,
        .bitRate = 900,
        .timestepsPerSecond = 99999,
        .showTimeLapseAndZoom = false,
        .runSimulationDuringFlight = false,
        .loopFlight = true};
    auto path = _folder.path() / "flight.flight.json";
    CameraFlightFile::save(path, flight);
    EXPECT_EQ(CameraFlightFile::load(path), flight);

    auto text = readFile(path);
    // Numbers are stored as JSON strings, floating-point ones with eight decimals and integers
    // without any.
    EXPECT_NE(text.find("\"zoom\": \"0.02000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"frames per second\": \"24\""), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(CameraFlightTests, flightWithoutWaypointsRoundTrips)
{
    auto path = _folder.path() / "empty.flight.json";
    CameraFlightFile::save(path, CameraFlight{});
    EXPECT_EQ(CameraFlightFile::load(path), CameraFlight{});
}

TEST_F(CameraFlightTests, missingAndUnreadableValuesTakeTheDefaults)
{
    // Values may be strings or plain numbers, and a trailing blank as in "7.5 " does no harm. What
    // is readable is kept even if it is unusual, such as 1000 frames per second or a zoom of 0.
    // Only "abc", "x" and the absent values give way to defaults, so the first waypoint gets
    // duration 5 and time-lapse 1.
    auto loaded = CameraFlightFile::load(writeFlightFile(R"({
        "smoothing": "abc", "frames per second": 1000, "show time-lapse and zoom": "0", "loop flight": "1",
        "run simulation during flight": "false",
        "waypoints": [ {"center x": "7.5 ", "zoom": 0}, {"duration": "12", "time-lapse": "x"} ]
    })"));
    EXPECT_EQ(loaded.smoothing, 1);
    EXPECT_EQ(loaded.fps, 1000);
    EXPECT_EQ(loaded.bitRate, 30);
    EXPECT_FALSE(loaded.showTimeLapseAndZoom);
    EXPECT_FALSE(loaded.runSimulationDuringFlight);
    EXPECT_TRUE(loaded.loopFlight);
    ASSERT_EQ(loaded.waypoints.size(), 2);
    EXPECT_EQ(loaded.waypoints[0], (Waypoint{7.5f, 0, 0, 5, 1}));
    EXPECT_EQ(loaded.waypoints[1], (Waypoint{0, 0, 1, 12, 1}));

    // An empty list of waypoints is a valid flight, whereas a file without the list is refused.
    EXPECT_EQ(CameraFlightFile::load(writeFlightFile(R"({"waypoints": []})")), CameraFlight{});
}

TEST_F(CameraFlightTests, filesThatAreNoFlightAreRefusedWithTheReason)
{
    auto const folder = _folder.path();
    std::filesystem::create_directories(folder / "folder.flight.json");
    // Opening a FIFO for reading blocks until a writer comes, so the load has to look at the kind
    // of file before it opens it. Otherwise this test would hang.
    ASSERT_EQ(0, ::mkfifo((folder / "pipe.flight.json").c_str(), 0600));
    // The link itself exists but its target does not, and the reason has to speak of the target.
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling.flight.json");
    // Well-formed JSON with 10000 nested arrays, refused for its depth and not for its syntax.
    std::string deeplyNested = R"({"waypoints": [], "smoothing": )" + std::string(10000, '[') + std::string(10000, ']') + "}";
    struct Case
    {
        std::string name;
        std::filesystem::path path;
        std::string expectedReason;
    };
    for (auto const& [name, path, expectedReason] : std::vector<Case>{
             {"no waypoints", writeFlightFile(R"({"smoothing": "1"})", "no-waypoints"), "holds no waypoints"},
             {"no JSON", writeFlightFile("no json", "no-JSON"), "no valid JSON"},
             {"cut off", writeFlightFile(R"({"waypoints": [)", "cut-off"), "no valid JSON"},
             {"empty", writeFlightFile("", "empty"), "no valid JSON"},
             {"nested too deeply", writeFlightFile(deeplyNested, "nested-too-deeply"), "deeper than"},
             {"missing", folder / "missing.flight.json", "does not exist"},
             {"dangling link", folder / "dangling.flight.json", "does not exist"},
             {"folder", folder / "folder.flight.json", "is a folder"},
             {"FIFO", folder / "pipe.flight.json", "is not a regular file"},
             {"device", "/dev/zero", "is not a regular file"},
         }) {
        try {
            CameraFlightFile::load(path);
            // Reached only when the load did not throw. ADD_FAILURE does not throw either, so the
            // remaining cases still run.
            ADD_FAILURE() << name << " loaded";
        } catch (std::exception const& exception) {
            EXPECT_THAT(exception.what(), ::testing::HasSubstr(expectedReason)) << name;
        }
    }
}

TEST_F(CameraFlightTests, savesToWhatIsNoRegularFileAreRefusedWithTheReasonAndReplaceNothing)
{
    auto const folder = _folder.path();
    std::filesystem::create_directories(folder / "folder.flight.json");
    ASSERT_EQ(0, ::mkfifo((folder / "pipe.flight.json").c_str(), 0600));
    struct Case
    {
        std::string name;
        std::filesystem::path path;
        std::string expectedReason;
    };
    // The folder's case expects the whole path in the message, the others only the kind of thing
    // that stands in the way.
    for (auto const& [name, path, expectedReason] : std::vector<Case>{
             {"missing folder", folder / "no folder" / "x.flight.json", "the folder '" + (folder / "no folder").string() + "' does not exist."},
             {"folder", folder / "folder.flight.json", "it is a folder"},
             {"FIFO", folder / "pipe.flight.json", "it is a FIFO"},
             {"device", "/dev/null", "it is a device"},
         }) {
        try {
            CameraFlightFile::save(path, CameraFlight{});
            ADD_FAILURE() << name << " saved";
        } catch (std::exception const& exception) {
            EXPECT_THAT(exception.what(), ::testing::HasSubstr(expectedReason)) << name;
        }
    }
    // A save that put a new file in place of its target would have turned the FIFO into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.flight.json"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.flight.json"));
}
