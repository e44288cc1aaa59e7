#include <gtest/gtest.h>

#include "Base/TemporaryFolder.h"
#include "Gui/Controllers/CameraFlight.h"

class CameraFlightTests : public testing::Test
{
protected:
    std::filesystem::path writeFlightFile(std::string const& content)
    {
        auto path = _folder.path() / "test.flight.json";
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
    ASSERT_TRUE(CameraFlightFile::save(path, flight));
    EXPECT_EQ(CameraFlightFile::load(path), flight);

    auto text = readFile(path);
    EXPECT_NE(text.find("\"zoom\": \"0.02000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"frames per second\": \"24\""), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(CameraFlightTests, flightWithoutWaypointsRoundTrips)
{
    auto path = _folder.path() / "empty.flight.json";
    ASSERT_TRUE(CameraFlightFile::save(path, CameraFlight{}));
    EXPECT_EQ(CameraFlightFile::load(path), CameraFlight{});
}

TEST_F(CameraFlightTests, missingAndUnreadableValuesTakeTheDefaults)
{
    auto loaded = CameraFlightFile::load(writeFlightFile(R"({
        "smoothing": "abc", "frames per second": 1000, "show time-lapse and zoom": "0", "loop flight": "1",
        "run simulation during flight": "false",
        "waypoints": [ {"center x": "7.5 ", "zoom": 0}, {"duration": "12", "time-lapse": "x"} ]
    })"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->smoothing, 1);
    EXPECT_EQ(loaded->fps, 1000);
    EXPECT_EQ(loaded->bitRate, 30);
    EXPECT_FALSE(loaded->showTimeLapseAndZoom);
    EXPECT_FALSE(loaded->runSimulationDuringFlight);
    EXPECT_TRUE(loaded->loopFlight);
    ASSERT_EQ(loaded->waypoints.size(), 2);
    EXPECT_EQ(loaded->waypoints[0], (Waypoint{7.5f, 0, 0, 5, 1}));
    EXPECT_EQ(loaded->waypoints[1], (Waypoint{0, 0, 1, 12, 1}));

    auto onlyWaypoints = CameraFlightFile::load(writeFlightFile(R"({"waypoints": []})"));
    ASSERT_TRUE(onlyWaypoints);
    EXPECT_EQ(*onlyWaypoints, CameraFlight{});
}

TEST_F(CameraFlightTests, filesThatAreNoFlightAreRefused)
{
    std::string deeplyNested = R"({"waypoints": [], "smoothing": )" + std::string(10000, '[') + std::string(10000, ']') + "}";
    for (auto const& content : {std::string(R"({"smoothing": "1"})"), std::string("no json"), std::string(R"({"waypoints": [)"), deeplyNested}) {
        EXPECT_FALSE(CameraFlightFile::load(writeFlightFile(content))) << content.substr(0, 40);
    }
    EXPECT_FALSE(CameraFlightFile::load(_folder.path() / "missing.flight.json"));
    EXPECT_FALSE(CameraFlightFile::save(_folder.path() / "no folder" / "x.flight.json", CameraFlight{}));
}
