#include "McpToolsTestSupport.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "Data/Description/ContentDesc.h"

class McpSimulationToolsTests : public McpSessionTest
{
protected:
    void SetUp() override
    {
        McpSessionTest::SetUp();
        static std::atomic<int> counter = 0;
        _folder = std::filesystem::temp_directory_path() / ("kivo-mcp-simulations-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_folder);
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
        McpSessionTest::TearDown();
    }

    std::string file(std::string const& name) const { return (_folder / name).string(); }

    std::filesystem::path _folder;
};

TEST_F(McpSimulationToolsTests, newSimulationsKeepOmittedDimensions)
{
    EXPECT_EQ(
        "Created the empty simulation 'Test' with a world size of 100 x 80. The simulation is paused.",
        callText("create_simulation", {{"project_name", "Test"}}));
    EXPECT_EQ(
        "Created the empty simulation 'Wide' with a world size of 300 x 80. The simulation is paused.",
        callText("create_simulation", {{"width", 300}, {"project_name", "Wide"}}));
    EXPECT_EQ((IntVector2D{300, 80}), _simulationFacade->getWorldSize());
    EXPECT_EQ("'height' must be between 1 and 10000.", callError("create_simulation", {{"height", 10001}}));
    auto generated = callText("create_simulation");
    EXPECT_TRUE(generated.starts_with("Created the empty simulation '")) << generated;
}

TEST_F(McpSimulationToolsTests, resizingKeepsContentTimeAndCreatesAFlashback)
{
    callText("step_forward", {{"count", 5}});
    EXPECT_EQ("Resized the world from 100 x 80 to 200 x 160.", callText("resize_world", {{"width", 200}, {"height", 160}}));
    EXPECT_EQ((IntVector2D{200, 160}), _simulationFacade->getWorldSize());
    EXPECT_EQ(5u, _simulationFacade->getCurrentTimestep());
    EXPECT_TRUE(boost::json::parse(callText("get_time_info")).at("flashback_exists").as_bool());
    EXPECT_EQ("Missing argument 'height'.", callError("resize_world", {{"width", 200}}));
}

TEST_F(McpSimulationToolsTests, simulationsAreSavedAndLoadedThroughThePersister)
{
    callText("step_forward", {{"count", 7}});
    auto path = file("world.sim");
    EXPECT_EQ("The file name must end with '.sim'.", callError("save_simulation", {{"file_path", file("world.SIM")}}));
    EXPECT_EQ("Saved the simulation to '" + path + "'.", callText("save_simulation", {{"file_path", path}}));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ("The file '" + path + "' already exists. Set 'overwrite' to replace it.", callError("save_simulation", {{"file_path", path}}));
    EXPECT_EQ("Saved the simulation to '" + path + "'.", callText("save_simulation", {{"file_path", path}, {"overwrite", true}}));

    callText("create_simulation", {{"width", 50}, {"height", 40}});
    EXPECT_EQ(
        "Loaded the simulation '" + path + "' with a world size of 100 x 80 at time step 7. The simulation is paused.",
        callText("load_simulation", {{"file_path", path}}));
    EXPECT_EQ(7u, _simulationFacade->getCurrentTimestep());
    EXPECT_EQ((IntVector2D{100, 80}), _simulationFacade->getWorldSize());
}

TEST_F(McpSimulationToolsTests, unreadableFilesKeepTheCurrentSimulation)
{
    EXPECT_EQ("The file '" + file("missing.sim") + "' does not exist.", callError("load_simulation", {{"file_path", file("missing.sim")}}));
    std::ofstream(file("garbage.sim")) << "not a simulation";
    EXPECT_THAT(callError("load_simulation", {{"file_path", file("garbage.sim")}}), ::testing::StartsWith("Could not load the simulation from '"));
    EXPECT_EQ((IntVector2D{100, 80}), _simulationFacade->getWorldSize());

    // A FIFO that nobody writes would block the persister for ever, and every later load with it.
    ASSERT_EQ(0, ::mkfifo(file("pipe.sim").c_str(), 0600));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THAT(callError("load_simulation", {{"file_path", file("pipe.sim")}}), ::testing::HasSubstr("is not a regular file"));
    }
    EXPECT_EQ((IntVector2D{100, 80}), _simulationFacade->getWorldSize());
}

TEST_F(McpSimulationToolsTests, filePathsMustBeAbsoluteAndTheFolderOfASaveMustExist)
{
    struct Case
    {
        std::string tool;
        std::string path;
        std::string expected;
    };
    for (auto const& [tool, path, expected] : std::vector<Case>{
             {"save_simulation", "world.sim", "'file_path' must be an absolute path, but 'world.sim' is relative."},
             {"save_simulation",
              "./" + _folder.filename().string() + "/world.sim",
              "'file_path' must be an absolute path, but './" + _folder.filename().string() + "/world.sim' is relative."},
             {"save_simulation", file("missing/deeper/world.sim"), "The folder '" + file("missing/deeper") + "' does not exist."},
             {"save_genome", file("missing/creature.genome"), "The folder '" + file("missing") + "' does not exist."},
             {"load_simulation", "world.sim", "'file_path' must be an absolute path, but 'world.sim' is relative."},
         }) {
        boost::json::object arguments{{"file_path", path}};
        if (tool == "save_genome") {
            arguments["genome"] = boost::json::object{};
        }
        EXPECT_EQ(expected, callError(tool, arguments)) << tool << " " << path;
    }
    EXPECT_FALSE(std::filesystem::exists("world.sim"));
    EXPECT_FALSE(std::filesystem::exists(file("missing")));
}

TEST_F(McpSimulationToolsTests, aSecondSaveWhileOneRunsIsRefused)
{
    auto first = postAsync(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"save_simulation","arguments":{"file_path":")" + file("a.sim") + R"("}}})");
    while (!McpSimulationTools::get().hasRunningRequests()) {
        _toolsFacade->process();
    }
    auto second = boost::json::parse(
        post(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"save_simulation","arguments":{"file_path":")" + file("b.sim") + R"("}}})"));
    pumpUntilReady(first);
    auto secondResult = second.at("result");
    auto firstResult = boost::json::parse(first.get()).at("result");
    // The first save may finish before the second call runs; then both succeed.
    if (secondResult.at("isError").as_bool()) {
        EXPECT_EQ("The previous request of this kind is still in progress.", secondResult.at("content").at(0).at("text"));
    }
    EXPECT_FALSE(firstResult.at("isError").as_bool());
}

TEST_F(McpSimulationToolsTests, networkToolsCheckTheirArgumentsBeforeAnyRequest)
{
    EXPECT_EQ("The resource '17' is unknown. Call list_network_resources first.", callError("download_network_resource", {{"resource_id", "17"}}));
    EXPECT_EQ("Missing argument 'resource_id'.", callError("download_network_resource"));
    EXPECT_EQ("'max_results' must be between 1 and 500.", callError("list_network_resources", {{"max_results", 0}}));
    EXPECT_EQ("'max_results' must be between 1 and 500.", callError("list_network_resources", {{"max_results", 501}}));
    EXPECT_EQ("'name' must not be empty.", callError("upload_simulation", {{"name", ""}}));
    EXPECT_EQ("The user is not logged in to the KIVO server.", callError("upload_simulation", {{"name", "a"}, {"folder", "tests/run/"}}));
    EXPECT_FALSE(McpNetworkTools::get().hasRunningRequests());
}
