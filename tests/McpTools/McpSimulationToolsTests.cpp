/*
 * Exercises the tools that create, resize, save, load and transfer simulations, comparing the
 * exact reply texts with the state of the engine and the files on disk. Most tests make one call
 * at a time through the session's helpers. The tests of simultaneous saves post raw requests from
 * named sessions instead and must then pump the tools on the test's own thread, since the replies
 * come from that processing. The network tests point the shared NetworkService at a local test
 * server and reset its address at the end. Files live in a folder made for each test and removed
 * after it.
 */
#include "McpToolsTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "Data/Description/ContentDesc.h"
#include "Data/Description/SimulationDesc.h"
#include "Network/McpServer.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/SerializerTestSupport.h"
#include "TestServer/TestServer.h"

// The world that the session starts with is 100 x 80, and many expected texts below depend on that
// size.
class McpSimulationToolsTests : public McpSessionTest
{
protected:
    void SetUp() override
    {
        McpSessionTest::SetUp();
        // The process id keeps test programs that run side by side apart, and the counter does the
        // same for the tests within one process, so no test finds the files of another.
        static std::atomic<int> counter = 0;
        _folder = std::filesystem::temp_directory_path() / ("kivo-mcp-simulations-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_folder);
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed
        // neither hides the result of the test nor keeps the base class from tearing down.
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
        McpSessionTest::TearDown();
    }

    // Built on the system's folder for temporary files, which gives the absolute path that the
    // tools insist on.
    std::string file(std::string const& name) const { return (_folder / name).string(); }

    // Several agents, each in a session of its own, that save at the same time.
    struct ConcurrentSave
    {
        // The path is the one sent in the request, kept so that the reply and the file can be
        // checked against it later. The future yields the raw JSON-RPC reply and can be read once.
        std::string path;
        std::future<std::string> reply;
    };

    // Three agents that send four saves each at once, each save to a file of its own.
    std::vector<ConcurrentSave> startSaves(std::string const& agentName);

    std::filesystem::path _folder;
};

TEST_F(McpSimulationToolsTests, newSimulationsKeepOmittedDimensions)
{
    EXPECT_EQ(
        "Created the empty simulation 'Test' with a world size of 100 x 80. The simulation is paused.",
        callText("create_simulation", {{"project_name", "Test"}}));
    // The width is given and the height is taken from the current world, so 300 x 80 comes from
    // 300 and the existing 80.
    EXPECT_EQ(
        "Created the empty simulation 'Wide' with a world size of 300 x 80. The simulation is paused.",
        callText("create_simulation", {{"width", 300}, {"project_name", "Wide"}}));
    EXPECT_EQ((IntVector2D{300, 80}), _simulationFacade->getWorldSize());
    // The largest height is 10000; the refused call leaves the world of 300 x 80 in place for the
    // next one.
    EXPECT_EQ("'height' must be between 1 and 10000.", callError("create_simulation", {{"height", 10001}}));
    // Without a name the tool makes one up, so the reply is checked only up to the opening quote.
    auto generated = callText("create_simulation");
    EXPECT_TRUE(generated.starts_with("Created the empty simulation '")) << generated;

    // The new world keeps the parameters and brings a layer's position into its smaller size.
    callText("add_layer");
    // The layer was placed in a world of 300 x 80 and can lie far outside 2 x 2. The extra
    // sentence in the reply and the position below show the same adjustment from two sides.
    EXPECT_EQ(
        "Created the empty simulation 'Small' with a world size of 2 x 2. The simulation is paused. Parameters bounded by the world size, such as the "
        "radii and positions of layers, were brought into the new size.",
        callText("create_simulation", {{"width", 2}, {"height", 2}, {"project_name", "Small"}}));
    auto const position = _simulationFacade->getSimulationParameters().layerPosition.layerValues[0];
    EXPECT_TRUE(position.x <= 2 && position.y <= 2) << position.x << ", " << position.y;
}

TEST_F(McpSimulationToolsTests, resizingKeepsContentAndTimeAndMakesNoFlashback)
{
    // A time step other than 0 is needed here, as a resize that started counting anew would
    // otherwise go unnoticed.
    callText("step_forward", {{"count", 5}});
    EXPECT_EQ("Resized the world from 100 x 80 to 200 x 160.", callText("resize_world", {{"width", 200}, {"height", 160}}));
    EXPECT_EQ((IntVector2D{200, 160}), _simulationFacade->getWorldSize());
    EXPECT_EQ(5u, _simulationFacade->getCurrentTimestep());
    // Resizing rebuilds the world, and a flashback taken on the way would show up as one the user
    // had made.
    EXPECT_FALSE(boost::json::parse(callText("get_time_info")).at("flashback_exists").as_bool());
    // Unlike create_simulation, this tool does not fill in a missing dimension from the current
    // world.
    EXPECT_EQ("Missing argument 'height'.", callError("resize_world", {{"width", 200}}));
}

TEST_F(McpSimulationToolsTests, aWorldRebuiltByAResizeOrAMassOperationRunsOnIfItRanAndStaysPausedIfNot)
{
    struct Case
    {
        std::string tool;
        boost::json::object arguments;
    };
    // Both tools rebuild the world, one to change its size and one to rewrite its content, so both
    // have to restore the running state afterwards.
    for (auto const& [tool, arguments] : std::vector<Case>{
             {"resize_world", {{"width", 120}, {"height", 90}}},
             {"apply_mass_operations", {{"restrict_to_selection", false}, {"randomize_lineage_ids", true}}},
         }) {
        // The running round comes first and the pause at its end prepares the paused one; without
        // that pause the second round would find the simulation still running.
        for (auto const running : {true, false}) {
            if (running) {
                callText("run_simulation");
            }
            callText(tool, arguments);
            EXPECT_EQ(running, _simulationFacade->isSimulationRunning()) << tool << " " << running;
            _simulationFacade->pauseSimulation();
        }
    }
}

namespace
{
    double totalEnergy(ContentDesc const& content)
    {
        // Adds up the energy held by the objects and by the free energy particles. A comparison
        // before and after a resize then shows whether content was lost, duplicated or changed in
        // value.
        double result = 0;
        for (auto const& object : content._objects) {
            // Kinds without an _energy member count as 0. The test for the member is made at
            // compile time, so a new kind needs no change here, and the stated return type gives
            // std::visit the same type for each kind.
            result += std::visit(
                [](auto const& type) -> double {
                    if constexpr (requires { type._energy; }) {
                        return type._energy;
                    } else {
                        return 0.0;
                    }
                },
                object._type);
        }
        for (auto const& energy : content._energies) {
            result += energy._energy;
        }
        return result;
    }
}

TEST_F(McpSimulationToolsTests, resizingWithScaledContentKeepsItAndMovesItToTheSameRelativePlaces)
{
    struct Case
    {
        IntVector2D newSize;
        bool scale;
        RealVector2D expectedPairCenter;  // of the two connected solids, first at (20, 60) and (21, 60)
        RealVector2D expectedParticle;    // first at (90, 10)
    };
    // Doubling the size takes the pair from (20.5, 60) to (41, 120) and the particle from (90, 10)
    // to (180, 20); halving gives (10.25, 30) and (45, 5). In the third case only the width grows,
    // by a factor of 3, so y stays. In the last one scaling is off and the places stay as they
    // were.
    for (auto const& [newSize, scale, expectedPairCenter, expectedParticle] : std::vector<Case>{
             {{200, 160}, true, {41, 120}, {180, 20}},
             {{50, 40}, true, {10.25f, 30}, {45, 5}},
             {{300, 80}, true, {61.5f, 60}, {270, 10}},
             {{200, 160}, false, {20.5f, 60}, {90, 10}},
         }) {
        // Starts each case with an empty world of the same size, so that neither the size nor the
        // content of the previous case reaches into the next.
        callText("create_simulation", {{"width", 100}, {"height", 80}});
        callText("create_rectangle", {{"horizontal_objects", 2}, {"vertical_objects", 1}, {"center_x", 20.5}, {"center_y", 60}});
        callText("create_object", {{"x", 90}, {"y", 10}, {"material", "energy_particle"}, {"energy", 50}});
        auto const before = _simulationFacade->getSimulationData();
        // Asserted rather than expected, since the checks further down read these lists by index.
        ASSERT_EQ(2u, before._objects.size());
        ASSERT_EQ(1u, before._energies.size());

        callText("resize_world", {{"width", newSize.x}, {"height", newSize.y}, {"scale_content", scale}});
        auto const after = _simulationFacade->getSimulationData();
        auto const context = std::to_string(newSize.x) + " x " + std::to_string(newSize.y) + (scale ? " scaled" : "");
        EXPECT_EQ(newSize, _simulationFacade->getWorldSize()) << context;
        ASSERT_EQ(2u, after._objects.size()) << context;
        ASSERT_EQ(1u, after._energies.size()) << context;
        EXPECT_NEAR(totalEnergy(before), totalEnergy(after), 0.01) << context;
        // The mean of the two positions does not depend on the order in which the engine returns
        // the objects.
        auto const center = (after._objects[0]._pos + after._objects[1]._pos) / 2;
        EXPECT_NEAR(expectedPairCenter.x, center.x, 0.01f) << context;
        EXPECT_NEAR(expectedPairCenter.y, center.y, 0.01f) << context;
        // The pair moves as a whole and is not stretched: its distance stays 1 even where the
        // world triples in width, and its connection survives.
        EXPECT_NEAR(1.0f, std::abs(after._objects[0]._pos.x - after._objects[1]._pos.x), 0.01f) << context;
        EXPECT_EQ(1u, after._objects[0]._connections.size()) << context;
        EXPECT_NEAR(expectedParticle.x, after._energies[0]._pos.x, 0.01f) << context;
        EXPECT_NEAR(expectedParticle.y, after._energies[0]._pos.y, 0.01f) << context;
    }
}

TEST_F(McpSimulationToolsTests, aFlashbackRestoresTheWorldSizeItWasTakenIn)
{
    callText("create_rectangle", {{"horizontal_objects", 2}, {"vertical_objects", 1}, {"center_x", 90}, {"center_y", 70}});
    callText("create_flashback");
    // The parameters are copied out before the simulation is closed, as the new one is started
    // with them.
    auto parameters = _simulationFacade->getSimulationParameters();
    // The smaller world is made directly on the facade and not with create_simulation, so the
    // flashback stays the one taken at 100 x 80.
    _simulationFacade->closeSimulation();
    _simulationFacade->newSimulation(0, {40, 30}, parameters);

    EXPECT_EQ("Loaded the flashback. The world has its size of 100 x 80 again (it was 40 x 30). The current time step is 0.", callText("load_flashback"));
    EXPECT_EQ((IntVector2D{100, 80}), _simulationFacade->getWorldSize());
    auto const content = _simulationFacade->getSimulationData();
    ASSERT_EQ(2u, content._objects.size());
    // A y of 70 does not fit a world 30 high, so finding it here shows that the content was
    // restored into the old size and not wrapped into the small one.
    EXPECT_NEAR(70.0f, content._objects[0]._pos.y, 0.01f);
}

// A path that leads into a loop of symbolic links is refused by every tool that writes a file, naming the path,
// with or without overwrite, and nothing is written.
TEST_F(McpSimulationToolsTests, aLoopOfSymbolicLinksIsRefusedInWordsByEverySaveTool)
{
    // A genome with one empty gene is enough for save_genome to get as far as the file.
    boost::json::object const genome{{"genes", boost::json::array{boost::json::object()}}};
    for (auto const& [tool, name] : std::vector<std::pair<std::string, std::string>>{
             {"save_simulation", "loop.sim"}, {"save_genome", "loop.genome"}, {"save_parameters", "loop.settings.json"}}) {
        auto const path = file(name);
        auto const other = file("other-" + name);
        // A symbolic link may point to something that does not exist yet, so the first link can be
        // made before its target; the second one closes the loop.
        std::filesystem::create_symlink(other, path);
        std::filesystem::create_symlink(path, other);
        // A file in a folder that is such a loop.
        auto const loopFolder = file("loop-folder-" + name);
        // A link that points to itself is the shortest loop, here standing where the folder of the
        // file is expected.
        std::filesystem::create_symlink(loopFolder, loopFolder);
        auto const pathInLoop = loopFolder + "/" + name;
        // Overwrite is tried both ways because it could lead to another path through the code, one
        // that replaces the link instead of refusing it.
        for (auto overwrite : {false, true}) {
            auto call = [&](std::string const& filePath) {
                boost::json::object arguments{{"file_path", filePath}, {"overwrite", overwrite}};
                if (tool == "save_genome") {
                    arguments["genome"] = genome;
                }
                return callError(tool, arguments);
            };
            EXPECT_EQ("The file '" + path + "' could not be opened: it leads into a loop of symbolic links.", call(path)) << tool;
            // When the loop is in the folder part, the reply names the folder and not the file, so
            // the agent learns which part of its path is at fault.
            EXPECT_EQ("The folder '" + loopFolder + "' cannot be used: it leads into a loop of symbolic links.", call(pathInLoop)) << tool;
        }
        // is_symlink looks at the link itself without following it, so it works on a loop and
        // shows that neither link was replaced by a file.
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << tool;
        EXPECT_TRUE(std::filesystem::is_symlink(other)) << tool;
    }
}

// The same holds for every tool that reads a file, and a file that is not there is told as missing.
TEST_F(McpSimulationToolsTests, aLoopOfSymbolicLinksIsRefusedInWordsByEveryToolThatReadsAFile)
{
    struct Case
    {
        std::string tool;
        std::string pathKey;
        std::string name;
    };
    // The key differs because some tools take a genome from a file beside their other arguments,
    // while others have the file as their main one.
    for (auto const& [tool, pathKey, name] : std::vector<Case>{
             {"load_simulation", "file_path", "loop.sim"},
             {"load_parameters", "file_path", "loop.settings.json"},
             {"create_seed", "genome_file_path", "loop.genome"},
             {"inject_genome", "genome_file_path", "loop.genome"},
             {"save_genome", "genome_file_path", "loop.genome"},
             {"create_pattern_from_image", "file_path", "loop.png"},
         }) {
        auto const path = file(name);
        auto const other = file("other-" + name);
        // loop.genome is used by three of the cases, so from the second one on its links are
        // already there. The overload with an error code accepts that where the throwing one would
        // end the test.
        std::error_code error;
        std::filesystem::create_symlink(other, path, error);
        std::filesystem::create_symlink(path, other, error);
        auto call = [&](std::string const& filePath) {
            // The path is the one argument sent, apart from save_genome, which also needs a
            // target; its target is a good one, so the error can only be about the source.
            boost::json::object arguments{{pathKey, filePath}};
            if (tool == "save_genome") {
                arguments["file_path"] = file("saved.genome");
            }
            return callError(tool, arguments);
        };
        EXPECT_EQ("The file '" + path + "' could not be opened: it leads into a loop of symbolic links.", call(path)) << tool;
        // With a loop in the folder part, reading names the whole path as the file, where the save
        // tools name the folder.
        EXPECT_EQ("The file '" + path + "/inner' could not be opened: it leads into a loop of symbolic links.", call(path + "/inner")) << tool;
        EXPECT_EQ("The file '" + file("missing-" + name) + "' does not exist.", call(file("missing-" + name))) << tool;
    }
    // save_genome was refused on its source in each call, so its target must not have been
    // created, not even as an empty file.
    EXPECT_FALSE(std::filesystem::exists(file("saved.genome")));
}

TEST_F(McpSimulationToolsTests, simulationsAreSavedAndLoadedThroughThePersister)
{
    callText("step_forward", {{"count", 7}});
    auto path = file("world.sim");
    // The ending is compared with its case, so '.SIM' is refused.
    EXPECT_EQ("The file name must end with '.sim'.", callError("save_simulation", {{"file_path", file("world.SIM")}}));
    EXPECT_EQ("Saved the simulation to '" + path + "'.", callText("save_simulation", {{"file_path", path}}));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The first save made this file, so the same call is now refused until overwrite is set.
    EXPECT_EQ("The file '" + path + "' already exists. Set 'overwrite' to replace it.", callError("save_simulation", {{"file_path", path}}));
    EXPECT_EQ("Saved the simulation to '" + path + "'.", callText("save_simulation", {{"file_path", path}, {"overwrite", true}}));

    // A world of another size at time step 0 comes in between, so the 100 x 80 and the 7 below can
    // come only from the file.
    callText("create_simulation", {{"width", 50}, {"height", 40}});
    EXPECT_EQ(
        "Loaded the simulation '" + path + "' with a world size of 100 x 80 at time step 7. The simulation is paused.",
        callText("load_simulation", {{"file_path", path}}));
    EXPECT_EQ(7u, _simulationFacade->getCurrentTimestep());
    EXPECT_EQ((IntVector2D{100, 80}), _simulationFacade->getWorldSize());
}

// The agent learns from the reply what the load changed, as a person does from the load's message.
TEST_F(McpSimulationToolsTests, aLoadThatCorrectsTheFileSaysSoInItsReply)
{
    SimulationDesc stored;
    stored._worldSize = {100, 80};
    ObjectDesc solid;
    solid._type = SolidDesc();
    // An x of 250 in a world 100 wide wraps to 250 - 200 = 50, the value checked at the end.
    solid._pos = {250, 40};
    stored._content._objects = {solid};
    stored._parameters.maxVelocity.baseValue = 99;
    auto const path = file("outside.sim");
    // Written by a test helper instead of save_simulation, which would correct these values before
    // they reached the file.
    writeFileBytes(path, createSimulationFileAsHeld(stored));

    EXPECT_EQ(
        "Loaded the simulation '" + path
            + "' with a world size of 100 x 80 at time step 0. The simulation is paused. Corrected while loading: 1 position outside the world was "
              "moved to the same place inside it, as the world wraps around. Corrected while loading: A parameter outside its range was brought "
              "into it: 'Simulation parameters.Physics: Thresholds.Maximum velocity.Base.Value' from 99.00000000 to 6.00000000.",
        callText("load_simulation", {{"file_path", path}}));
    // The reply alone tells what was announced; this checks that the corrected position is also
    // what the engine holds.
    EXPECT_EQ((RealVector2D{50, 40}), _simulationFacade->getSimulationData()._objects.at(0)._pos);
}

// A save never writes what a load would refuse or correct; the agent learns from the reply what it wrote otherwise.
TEST_F(McpSimulationToolsTests, aSaveThatCorrectsTheWorldSaysSoInItsReply)
{
    // The creature claims five cells but has one, the mismatch that the save is expected to set
    // right.
    auto const content = createCreatureCountingCells(5);
    _simulationFacade->setSimulationData(content);
    // Read back from the engine, because the reply names the id that the creature has in the
    // world.
    auto const creatureId = _simulationFacade->getSimulationData()._creatures.at(0)._id;

    auto const path = file("counted.sim");
    EXPECT_EQ(
        "Saved the simulation to '" + path + "'. Corrected while saving: 'numCells' of creature " + std::to_string(creatureId) + " from 5 to 1.",
        callText("save_simulation", {{"file_path", path}}));
    // The host shows them on its console too.
    auto const corrections = std::vector<std::string>{"'numCells' of creature " + std::to_string(creatureId) + " from 5 to 1."};
    // The session's context records each save as a path with its corrections, without the words
    // that introduce them in the reply. The complete list is compared, so a second entry would
    // fail as well.
    EXPECT_EQ((std::vector<std::pair<std::string, std::vector<std::string>>>{{path, corrections}}), _context.savedSimulations);
    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(loaded, path)) << SerializerService::getLastErrorMessage();
    // The file already holds the corrected count, so loading it finds nothing more to correct.
    EXPECT_TRUE(SerializerService::getLastLoadCorrections().empty());
    EXPECT_EQ(1, loaded._content._creatures.at(0)._numCells);
}

namespace
{
    // Long enough for the demo's first creatures to build offspring.
    constexpr int DemoStepsWithOffspring = 400;

    // The values that get_statistics reports about each lineage, by lineage id. The representative cell is
    // left out: which of several equal cells wins the race to represent its lineage is not fixed.
    std::map<int64_t, boost::json::object> lineagesById(boost::json::object const& statistics)
    {
        std::map<int64_t, boost::json::object> result;
        for (auto const& lineage : statistics.at("largest_lineages").as_array()) {
            // A copy, so that the entry can be taken out without touching the statistics passed
            // in.
            auto values = lineage.as_object();
            values.erase("representative_cell_id");
            result.emplace(values.at("lineage_id").as_int64(), std::move(values));
        }
        return result;
    }

    // As text, so that a failure shows the values.
    std::vector<std::string> describe(std::map<int64_t, boost::json::object> const& lineages)
    {
        // The map is ordered by lineage id, so two descriptions of equal lineages have the same
        // order and can be compared element by element, whatever order the tool listed them in.
        std::vector<std::string> result;
        for (auto const& [lineageId, lineage] : lineages) {
            result.push_back(boost::json::serialize(lineage));
        }
        return result;
    }

    int64_t sumOfCreatedCreatures(std::map<int64_t, boost::json::object> const& lineages)
    {
        // Used to make sure that the demo really produced offspring before anything is compared.
        int64_t result = 0;
        for (auto const& [lineageId, lineage] : lineages) {
            result += lineage.at("created_creatures").as_int64();
        }
        return result;
    }
}

TEST_F(McpSimulationToolsTests, lineageStatisticsAndTheHistorySurviveASaveAndALoad)
{
    callText("load_simulation", {{"file_path", KIVO_DEMO_WORLD}});
    callText("step_forward", {{"count", DemoStepsWithOffspring}});
    // Asks for up to 100 lineages both before and after, so that the two lists are cut off at the
    // same length.
    auto const before = lineagesById(callJson("get_statistics", {{"max_lineages", 100}}));
    // Without created creatures the comparison after the load would also pass for statistics that
    // were reset to zero.
    ASSERT_GT(sumOfCreatedCreatures(before), 0);
    // A copy is needed because the history in the engine changes when the next simulation is
    // created and loaded.
    auto const historyBefore = _simulationFacade->getStatisticsHistory().getCopy();

    auto const path = file("grown.sim");
    callText("save_simulation", {{"file_path", path}});
    // Puts an empty simulation in between, so that statistics merely left standing in memory
    // cannot pass for ones read from the file.
    callText("create_simulation");
    callText("load_simulation", {{"file_path", path}});

    EXPECT_EQ(describe(before), describe(lineagesById(callJson("get_statistics", {{"max_lineages", 100}}))));
    auto const historyAfter = _simulationFacade->getStatisticsHistory().getCopy();
    // The whole timeline is judged by its length and the time of its last entry, while
    // lineageKeyTotals are compared in full.
    ASSERT_EQ(historyBefore.timeline.size(), historyAfter.timeline.size());
    EXPECT_EQ(historyBefore.timeline.back().time, historyAfter.timeline.back().time);
    EXPECT_EQ(historyBefore.lineageTimelines.size(), historyAfter.lineageTimelines.size());
    EXPECT_EQ(historyBefore.lineageKeyTotals, historyAfter.lineageKeyTotals);

    // Counting goes on from the saved values.
    callText("step_forward", {{"count", 10}});
    for (auto const& [lineageId, lineage] : lineagesById(callJson("get_statistics", {{"max_lineages", 100}}))) {
        // In ten steps a lineage may appear that the saved list lacks, so those found in both are
        // compared. The number of created creatures only grows, hence at least the saved value and
        // not an equal one.
        if (auto const saved = before.find(lineageId); saved != before.end()) {
            EXPECT_GE(lineage.at("created_creatures").as_int64(), saved->second.at("created_creatures").as_int64()) << lineageId;
        }
    }
}

TEST_F(McpSimulationToolsTests, filesThatAreNoSimulationAreRefusedAndKeepTheCurrentSimulation)
{
    // Three objects mark the current world; their number is checked after each refused load to
    // show that the world was left alone.
    callText("create_rectangle", {{"horizontal_objects", 3}, {"vertical_objects", 1}, {"center_x", 50}, {"center_y", 40}});
    callText("save_simulation", {{"file_path", file("world.sim")}});
    GenomeDesc genome;
    genome._genes.emplace_back(GeneDesc());
    ASSERT_TRUE(SerializerService::get().serializeGenomeToFile(file("creature.genome"), genome));
    // The same genome under both endings shows that the content decides and not the file name: the
    // two are refused with the same reason.
    std::filesystem::copy_file(file("creature.genome"), file("creature.sim"));
    std::ofstream(file("passwd")) << "root:x:0:0:root:/root:/bin/bash\n";
    std::ofstream(file("random.sim")) << "\x9d\x01\xfe\x42\x00\x17\xc3\x88";
    std::ofstream(file("empty.sim"));
    // Starts the way compressed data does, so it gets past the check of the format and fails in
    // the decompression, with a message of its own.
    std::ofstream(file("zstd-start.sim")) << "\x28\xb5\x2f\xfd garbage";
    std::filesystem::create_directories(file("folder.sim"));
    std::filesystem::create_symlink(file("loop-b.sim"), file("loop-a.sim"));
    std::filesystem::create_symlink(file("loop-a.sim"), file("loop-b.sim"));

    struct Case
    {
        std::string path;
        std::string expected;
    };
    // Wraps the reasons found while a file is being read. A missing file or a loop of links is
    // refused before that and has a shorter text, without the sentence about the world.
    auto notASimulation = [&](std::string const& name, std::string const& reason) {
        return "Could not load the simulation from '" + file(name) + "': " + reason + " The world is kept as it was.";
    };
    for (auto const& [path, expected] : std::vector<Case>{
             {file("missing.sim"), "The file '" + file("missing.sim") + "' does not exist."},
             {file("creature.genome"), notASimulation("creature.genome", "The file holds no simulation.")},
             {file("creature.sim"), notASimulation("creature.sim", "The file holds no simulation.")},
             {file("passwd"), notASimulation("passwd", "The file is not a kivo simulation file, or it is damaged.")},
             {file("random.sim"), notASimulation("random.sim", "The file is not a kivo simulation file, or it is damaged.")},
             {file("empty.sim"), notASimulation("empty.sim", "The data ends early: the file is cut short or damaged.")},
             {file("zstd-start.sim"), notASimulation("zstd-start.sim", "The compressed data is damaged.")},
             {file("loop-a.sim"), "The file '" + file("loop-a.sim") + "' could not be opened: it leads into a loop of symbolic links."},
             {file("loop-a.sim") + "/world.sim",
              "The file '" + file("loop-a.sim") + "/world.sim' could not be opened: it leads into a loop of symbolic links."},
             // A regular file whose reading fails.
             {"/proc/self/mem",
              "Could not load the simulation from '/proc/self/mem': The file could not be read: its device or file system reported a fault while it was "
              "read. The world is kept as it was."},
         }) {
        EXPECT_EQ(expected, callError("load_simulation", {{"file_path", path}})) << path;
        // Size and number of objects are checked inside the loop, so a load that replaced the
        // world is pinned to the file that caused it.
        EXPECT_EQ((IntVector2D{100, 80}), _simulationFacade->getWorldSize()) << path;
        EXPECT_EQ(3u, _simulationFacade->getSimulationData()._objects.size()) << path;
    }
    // For a folder, a non-empty error is enough here; its wording is left open.
    EXPECT_FALSE(callError("load_simulation", {{"file_path", file("folder.sim")}}).empty());
    EXPECT_EQ(3u, _simulationFacade->getSimulationData()._objects.size());

    // A FIFO that nobody writes would block the persister for ever, and every later load with it.
    ASSERT_EQ(0, ::mkfifo(file("pipe.sim").c_str(), 0600));
    // The second attempt shows that the first one left nothing blocked behind it: a reader stuck
    // on the pipe would hold up this call as well.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THAT(callError("load_simulation", {{"file_path", file("pipe.sim")}}), ::testing::HasSubstr("is not a regular file"));
    }
    EXPECT_EQ(3u, _simulationFacade->getSimulationData()._objects.size());

    // The reader refuses a genome file also on the way that does not look at the file first.
    SimulationDesc simulation;
    // Calls the serializer directly, past the checks that the tool makes on a path, so the refusal
    // has to come from the reader itself.
    EXPECT_FALSE(SerializerService::get().deserializeSimulationFromFile(simulation, file("creature.genome")));
    EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find("The file holds no simulation.")) << SerializerService::getLastErrorMessage();
}

TEST_F(McpSimulationToolsTests, seedsFromFilesThatAreNoGenomeAreRefused)
{
    // A real simulation file, to be offered as a genome below. It is recognized for what it is and
    // gets a message naming both kinds, unlike the files of unknown content.
    callText("save_simulation", {{"file_path", file("world.sim")}});
    std::ofstream(file("passwd")) << "root:x:0:0:root:/root:/bin/bash\n";
    std::ofstream(file("random.genome")) << "\x9d\x01\xfe\x42\x00\x17\xc3\x88";
    std::ofstream(file("broken.genome")) << "\x28\xb5\x2f\xfd garbage";
    std::filesystem::create_directories(file("folder.genome"));
    ASSERT_EQ(0, ::mkfifo(file("pipe.genome").c_str(), 0600));
    struct Case
    {
        std::string path;
        std::string expected;
    };
    // The cases run from content that cannot be read, through a file of the wrong kind, to paths
    // that are no regular file. The folder and the pipe are told apart by name, so the agent knows
    // that another path is needed and not a repaired file.
    for (auto const& [path, expected] : std::vector<Case>{
             {file("passwd"), "Could not load the genome from '" + file("passwd") + "': The file is not a kivo genome file, or it is damaged."},
             {file("random.genome"), "Could not load the genome from '" + file("random.genome") + "': The file is not a kivo genome file, or it is damaged."},
             {file("world.sim"), "The file '" + file("world.sim") + "' is a simulation file, not a genome file."},
             {file("broken.genome"), "Could not load the genome from '" + file("broken.genome") + "': The compressed data is damaged."},
             {file("missing.genome"), "The file '" + file("missing.genome") + "' does not exist."},
             {file("folder.genome"),
              "Could not load the genome from '" + file("folder.genome") + "': '" + file("folder.genome") + "' is a folder, not a file."},
             {file("pipe.genome"),
              "Could not load the genome from '" + file("pipe.genome") + "': '" + file("pipe.genome")
                  + "' is not a regular file (a device, pipe or socket cannot be read as a genome file)."},
         }) {
        // The position is valid throughout, which leaves the genome file as the reason for the
        // refusal.
        EXPECT_EQ(expected, callError("create_seed", {{"x", 5}, {"y", 5}, {"genome_file_path", path}})) << path;
    }
    // Checked once after the loop: a seed created by one of the calls would still be in the world.
    EXPECT_TRUE(_simulationFacade->getSimulationData()._objects.empty());
}

TEST_F(McpSimulationToolsTests, filePathsMustBeAbsoluteAndTheFolderOfASaveMustExist)
{
    struct Case
    {
        std::string tool;
        std::string path;
        std::string expected;
    };
    // The path that starts with './' and the name of an existing folder shows that a relative path
    // is refused for its form, before anyone asks where it leads.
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
            // An empty genome will do, as the expected error concerns the folder.
            arguments["genome"] = boost::json::object{};
        }
        EXPECT_EQ(expected, callError(tool, arguments)) << tool << " " << path;
    }
    // A relative path would be resolved against the working directory, so that is where a wrongly
    // written file would turn up.
    EXPECT_FALSE(std::filesystem::exists("world.sim"));
    // A save does not create missing folders, not even the first of several.
    EXPECT_FALSE(std::filesystem::exists(file("missing")));
}

namespace
{
    // Builds a complete tools/call request as text. The test chooses the id itself, which the
    // cancellation below needs in order to name the call it withdraws.
    std::string createCallRequest(int id, std::string const& tool, boost::json::object const& arguments)
    {
        boost::json::object request{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", arguments}}}};
        return boost::json::serialize(request);
    }

    struct CallAnswer
    {
        // Starts as an error, so an answer that was not filled in does not count as a success.
        bool isError = true;
        std::string text;
    };

    CallAnswer readCallAnswer(std::string const& reply)
    {
        auto const answer = boost::json::parse(reply).as_object();
        // A reply without a result is an error of the protocol, such as a refusal because the
        // server is busy. It is returned as a failed call with the complete reply as its text, so
        // a failing expectation shows what came.
        if (!answer.contains("result")) {
            return {true, reply};
        }
        auto const& result = answer.at("result");
        return {result.at("isError").as_bool(), std::string(result.at("content").at(0).at("text").as_string())};
    }

}

std::vector<McpSimulationToolsTests::ConcurrentSave> McpSimulationToolsTests::startSaves(std::string const& agentName)
{
    // Three sessions with four saves each make twelve requests, posted without waiting for a
    // reply. The ids 0 to 3 repeat from session to session, and the session name in the file name
    // keeps the twelve paths distinct.
    std::vector<ConcurrentSave> result;
    for (int agent = 0; agent < 3; ++agent) {
        for (int save = 0; save < 4; ++save) {
            auto const session = agentName + "-" + std::to_string(agent);
            auto path = file(session + "-save" + std::to_string(save) + ".sim");
            // The path is copied into the entry and also goes into the request, so both name the
            // same file.
            result.push_back({path, postAsync(createCallRequest(save, "save_simulation", {{"file_path", path}}), session)});
        }
    }
    return result;
}

// Each save waits for the one before it and writes the file of its own request, which loads.
TEST_F(McpSimulationToolsTests, savesOfSeveralSessionsAtOnceWaitTheirTurnAndWriteFilesThatLoad)
{
    callText("load_simulation", {{"file_path", KIVO_DEMO_WORLD}});
    // Counted before the saves start; the world does not run during this test, so each file has to
    // hold exactly this number.
    auto const objectCount = _simulationFacade->getSimulationData()._objects.size();
    auto saves = startSaves("client");
    // The replies need the tools to be processed on this thread. Calling get() on one that is not
    // ready would block that processing and wait for ever, so all are pumped to the end before the
    // first is read.
    for (auto const& save : saves) {
        pumpUntilReady(save.reply);
    }
    for (auto& save : saves) {
        SCOPED_TRACE(save.path);
        auto const [isError, text] = readCallAnswer(save.reply.get());
        EXPECT_FALSE(isError) << text;
        EXPECT_EQ("Saved the simulation to '" + save.path + "'.", text);
        SimulationDesc written;
        // Reading the file back is the real check, as two saves mixed into one another could both
        // still report success.
        ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(written, save.path));
        EXPECT_EQ(objectCount, written._content._objects.size());
    }
    // A request left over here would mean that the queue of waiting saves was not worked off.
    EXPECT_FALSE(McpSimulationTools::get().hasRunningRequests());
}

// An agent steps the world again and again while three others save it: every save is written between two of the
// steps' batches and loads with a time step that the world passed through; no call is refused.
TEST_F(McpSimulationToolsTests, savesBesideARunningStepForwardAllWriteTheWorldAtATimeStepItPassed)
{
    callText("load_simulation", {{"file_path", KIVO_DEMO_WORLD}});
    // The demo need not start at time step 0, so the bounds below are counted from this value.
    auto const firstTimestep = _simulationFacade->getCurrentTimestep();
    static int constexpr StepCalls = 3;
    static int constexpr StepsPerCall = 100;
    // Runs on a thread of its own because it blocks on each reply before sending the next call,
    // while this thread has to process the tools. The explicit async launch is needed: a deferred
    // task would not start until get(), and the loop that polls it below would not end.
    auto stepper = std::async(std::launch::async, [this] {
        std::vector<CallAnswer> answers;
        for (int call = 0; call < StepCalls; ++call) {
            answers.emplace_back(readCallAnswer(postAsync(createCallRequest(call, "step_forward", {{"count", StepsPerCall}}), "stepper").get()));
        }
        return answers;
    });
    auto saves = startSaves("saver");
    for (auto const& save : saves) {
        pumpUntilReady(save.reply);
    }
    // The steps can outlast the saves, so processing goes on until the stepper is finished. The
    // short wait keeps the loop from spinning without work.
    while (stepper.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        _toolsFacade->process();
        _toolsFacade->waitForWork(std::chrono::milliseconds(5));
    }

    for (auto const& [isError, text] : stepper.get()) {
        EXPECT_FALSE(isError) << text;
        EXPECT_TRUE(text.starts_with("Calculated " + std::to_string(StepsPerCall) + " time steps.")) << text;
    }
    // Three calls of 100 steps add up to exactly 300, so the saves in between neither swallowed a
    // step nor caused one to be repeated.
    EXPECT_EQ(firstTimestep + StepCalls * StepsPerCall, _simulationFacade->getCurrentTimestep());
    for (auto& save : saves) {
        SCOPED_TRACE(save.path);
        auto const [isError, text] = readCallAnswer(save.reply.get());
        EXPECT_FALSE(isError) << text;
        EXPECT_EQ("Saved the simulation to '" + save.path + "'.", text);
        SimulationDesc written;
        ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(written, save.path));
        // The exact time step of a save depends on when its turn came, so it is only bounded: from
        // the first time step up to 300 later.
        EXPECT_GE(written._timestep, firstTimestep);
        EXPECT_LE(written._timestep, firstTimestep + StepCalls * StepsPerCall);
    }
}

// The main loop passes once after a session's saves came: one runs and the others wait for it, each still one of
// the calls its session has in progress, so that a call beyond the session's bound is refused as busy.
TEST_F(McpSimulationToolsTests, waitingSavesHoldTheirPlacesAmongTheCallsOfTheirSession)
{
    // Taken from the server's own limits, so the test follows when the bound is changed.
    auto const perSession = static_cast<int>(McpServer::DefaultCallLimits.maxCallsPerSession);
    // Eight more than the session may have in progress, so exactly eight have to be refused.
    int const sent = perSession + 8;
    std::vector<ConcurrentSave> saves;
    for (int id = 0; id < sent; ++id) {
        auto path = file("save-" + std::to_string(id) + ".sim");
        saves.push_back({path, postAsync(createCallRequest(id, "save_simulation", {{"file_path", path}}), "agent")});
    }
    // Polls with a wait of zero, so counting does not block and leaves the futures unread.
    auto countAnswered = [&saves] {
        return std::count_if(saves.begin(), saves.end(), [](ConcurrentSave const& save) {
            return save.reply.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        });
    };
    // Nothing has been processed yet, so no save can have been answered; the replies counted here
    // are the refusals that the server gives by itself. Once there are eight, all requests have
    // arrived and the session is exactly at its bound.
    while (countAnswered() < sent - perSession) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A single pass takes the calls from the server into the tools. If waiting there gave up their
    // places in the session, the next call would be admitted.
    _toolsFacade->process();

    auto beyond = postAsync(createCallRequest(sent, "save_simulation", {{"file_path", file("beyond.sim")}}), "agent");
    // The refusal must come without further processing. An admitted call would stay unanswered, so
    // the wait is limited to ten seconds instead of hanging.
    ASSERT_EQ(std::future_status::ready, beyond.wait_for(std::chrono::seconds(10))) << "admitted beside the waiting saves";
    auto const refusal = boost::json::parse(beyond.get()).at("error");
    EXPECT_EQ(-32003, refusal.at("code").as_int64());
    EXPECT_THAT(
        std::string(refusal.at("message").as_string()),
        ::testing::StartsWith("The server is busy with " + std::to_string(perSession) + " calls of this session waiting for their turn or running"));

    for (auto const& save : saves) {
        pumpUntilReady(save.reply);
    }
    int written = 0;
    for (auto& save : saves) {
        auto const answer = boost::json::parse(save.reply.get()).as_object();
        // Which of the saves were refused depends on the order of their arrival, so the kind of
        // reply tells them apart and not the id.
        if (!answer.contains("result")) {
            EXPECT_EQ(-32003, answer.at("error").at("code").as_int64());
            continue;
        }
        // The future has already been read and cannot be read again, so the parsed answer is
        // turned back into text for the helper.
        auto const [isError, text] = readCallAnswer(boost::json::serialize(answer));
        EXPECT_FALSE(isError) << text;
        EXPECT_EQ("Saved the simulation to '" + save.path + "'.", text);
        SimulationDesc loaded;
        EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(loaded, save.path)) << save.path;
        ++written;
    }
    // Every admitted save was carried out: had one that waited been dropped or one too many been
    // let in, the number would differ.
    EXPECT_EQ(perSession, written);
    EXPECT_FALSE(std::filesystem::exists(file("beyond.sim")));
}

// Two saves to one file without 'overwrite' at once: the one that waited finds the file of the first and keeps it.
// A waiting save that its client withdraws is not run.
TEST_F(McpSimulationToolsTests, aWaitingSaveSeesTheFileOfTheOneBeforeItAndAWithdrawnOneIsNotRun)
{
    callText("load_simulation", {{"file_path", KIVO_DEMO_WORLD}});
    auto const shared = file("shared.sim");
    auto const withdrawn = file("withdrawn.sim");
    std::vector<std::future<std::string>> replies;
    // Six saves ahead of the others keep the queue busy, so the call to be withdrawn is still
    // waiting when its cancellation arrives.
    for (int id = 0; id < 6; ++id) {
        replies.emplace_back(postAsync(createCallRequest(id, "save_simulation", {{"file_path", file("before-" + std::to_string(id) + ".sim")}}), "agent"));
    }
    // The ids 10 to 12 stay clear of 0 to 5, since a cancellation names its call by the id within
    // the session. The second save to the shared file comes from another session, so the waiting
    // holds across sessions too.
    auto sharedFirst = postAsync(createCallRequest(10, "save_simulation", {{"file_path", shared}}), "agent");
    auto sharedSecond = postAsync(createCallRequest(11, "save_simulation", {{"file_path", shared}}), "other agent");
    auto withdrawnReply = postAsync(createCallRequest(12, "save_simulation", {{"file_path", withdrawn}}), "agent");
    // A withdrawal that comes before its call is known to the server is lost: it is sent again until the call is
    // answered, which happens long after it is known, behind six saves.
    while (withdrawnReply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        // The notification is answered by the server without the tools being processed, which is
        // why get() may block here, ahead of process().
        postAsync(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":12,"reason":"timed out"}})", "agent").get();
        _toolsFacade->process();
        _toolsFacade->waitForWork(std::chrono::milliseconds(5));
    }
    // The loop above ends with the withdrawn call, and by then other saves may still be
    // unanswered.
    for (auto const& reply : replies) {
        pumpUntilReady(reply);
    }
    pumpUntilReady(sharedFirst);
    pumpUntilReady(sharedSecond);
    for (int id = 0; id < 6; ++id) {
        auto const [isError, text] = readCallAnswer(replies[id].get());
        EXPECT_FALSE(isError) << text;
        EXPECT_EQ("Saved the simulation to '" + file("before-" + std::to_string(id) + ".sim") + "'.", text);
    }

    std::vector<CallAnswer> sharedAnswers{readCallAnswer(sharedFirst.get()), readCallAnswer(sharedSecond.get())};
    // The two requests are posted without waiting, so either may come first. The test asks for one
    // success and one refusal and does not say which is which.
    auto const written = std::count_if(sharedAnswers.begin(), sharedAnswers.end(), [](CallAnswer const& answer) { return !answer.isError; });
    EXPECT_EQ(1, written);
    for (auto const& [isError, text] : sharedAnswers) {
        // The text has to match the outcome: the one that lost is told that the file exists, as if
        // the two saves had been made one after the other.
        EXPECT_EQ(isError ? "The file '" + shared + "' already exists. Set 'overwrite' to replace it." : "Saved the simulation to '" + shared + "'.", text);
    }
    // The server answers a call withdrawn between its arrival and its queueing as one whose client left.
    auto const [withdrawnIsError, withdrawnText] = readCallAnswer(withdrawnReply.get());
    EXPECT_TRUE(withdrawnIsError);
    EXPECT_THAT(withdrawnText, ::testing::AnyOf("The call was cancelled before it started.", "The call was not run: its client had left."));
    // The error reply alone would not rule out that the save ran first and was then reported as
    // cancelled.
    EXPECT_FALSE(std::filesystem::exists(withdrawn));
}

TEST_F(McpSimulationToolsTests, networkToolsCheckTheirArgumentsBeforeAnyRequest)
{
    // A download refers to a resource by the id from an earlier listing, so without one even a
    // well-formed id is unknown.
    EXPECT_EQ("The resource '17' is unknown. Call list_network_resources first.", callError("download_network_resource", {{"resource_id", "17"}}));
    EXPECT_EQ("Missing argument 'resource_id'.", callError("download_network_resource"));
    EXPECT_EQ("'max_results' must be between 1 and 500.", callError("list_network_resources", {{"max_results", 0}}));
    EXPECT_EQ("'max_results' must be between 1 and 500.", callError("list_network_resources", {{"max_results", 501}}));
    EXPECT_EQ("'name' must not be empty.", callError("upload_simulation", {{"name", ""}}));
    // With a usable name the call gets as far as the login, which shows that the arguments are
    // checked first.
    EXPECT_EQ("The user is not logged in to the KIVO server.", callError("upload_simulation", {{"name", "a"}, {"folder", "tests/run/"}}));
    // A request started in spite of the error would still be counted here.
    EXPECT_FALSE(McpNetworkTools::get().hasRunningRequests());
}

// The server's version of a resource is told beside the download: the file was read by its own version, so a
// version that cannot be read or a newer one only adds a warning.
TEST_F(McpSimulationToolsTests, aDownloadTellsANewerOrUnreadableVersionOfTheServer)
{
    TestServer server;
    // The service is shared by the whole process, so the address set here is taken back at the end
    // of the test.
    NetworkService::get().setServerAddress(server.getAddress());
    GenomeDesc genome;
    genome._name = "swimmer";
    // Real genome data, because the download is read before it is saved; invented bytes would fail
    // for another reason than the version.
    std::string content;
    ASSERT_TRUE(SerializerService::get().serializeGenomeToString(content, genome));
    server.setReply("/downloadcontent", {.body = content});
    server.setReply("/incdownloadcount", {.body = ""});
    server.setReply("/getuserlist", {.body = "[]"});
    server.setReply("/getactivesimulatorcount", {.body = R"({"activeSimulators": 1})"});
    struct Case
    {
        std::string version;
        std::string warning;
    };
    // The first version gives no warning and 99.0.0 is newer. The others cannot be read: one has
    // too few parts, one is no number, one has an unknown word after the dash, and one has a first
    // number beyond the 2147483647 that a 32-bit integer can hold.
    std::vector<Case> const cases = {
        {"5.0.0-beta.10", ""},
        {"99.0.0", " Warning: it was created with the newer KIVO version 99.0.0 and might not work as expected."},
        {"5", " Warning: the server gives '5' as its version, which cannot be read, so it might not work as expected."},
        {"x", " Warning: the server gives 'x' as its version, which cannot be read, so it might not work as expected."},
        {"5.0.0-gamma.1", " Warning: the server gives '5.0.0-gamma.1' as its version, which cannot be read, so it might not work as expected."},
        {"99999999999.0.0", " Warning: the server gives '99999999999.0.0' as its version, which cannot be read, so it might not work as expected."},
    };
    for (size_t index = 0; index < cases.size(); ++index) {
        auto const& [version, warning] = cases[index];
        SCOPED_TRACE(version);
        // A new id for each case keeps an entry known from the previous listing from being taken
        // for this one.
        auto const id = "genome-" + std::to_string(index);
        // Replaces the server's list with a single entry that carries the version of this case.
        // Its type 1 is what makes the tool treat the resource as a genome.
        server.setReply(
            "/getversionedsimulationlist",
            {.body = R"([{"id": ")" + id + R"(", "userName": "ann", "simulationName": "swimmer", "description": "", "width": 0, "height": 0,
                "particles": 1, "version": ")"
                 + version + R"(", "timestamp": "2026-12-01", "contentSize": 10, "likesByType": [],
                "numDownloads": 0, "workspace": 0, "type": 1}])"});
        // The listing has to come before the download, which knows only resources that were
        // listed.
        auto listed = callJson("list_network_resources");
        ASSERT_EQ(1, listed.at("matching_resources").as_int64());
        // The version is passed on as the server gave it, even when it cannot be read.
        EXPECT_EQ(version, listed.at("resources").at(0).at("version").as_string());

        auto path = file(id + ".genome");
        // The download succeeds in each case and the warning is just appended; an empty one leaves
        // the plain sentence.
        EXPECT_EQ(
            "Downloaded the genome 'swimmer' and saved it to '" + path + "'." + warning,
            callText("download_network_resource", {{"resource_id", id}, {"genome_file_path", path}}));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    NetworkService::get().setServerAddress("");
}

// A newer server may send kinds of entries that this version does not know: the tools leave them out as the
// browser does, instead of listing them as simulations of a private workspace and reading a world as a genome.
TEST_F(McpSimulationToolsTests, entriesOfAnUnknownTypeOrWorkspaceAreNeitherListedNorDownloaded)
{
    TestServer server;
    NetworkService::get().setServerAddress(server.getAddress());
    server.setReply("/getuserlist", {.body = "[]"});
    server.setReply("/getactivesimulatorcount", {.body = R"({"activeSimulators": 1})"});
    // Builds an entry in which the workspace and the type are free numbers, so values outside the
    // known ones can be sent as a server would send them.
    auto entry = [](std::string const& id, int workspace, int type) {
        return R"({"id": ")" + id + R"(", "userName": "ann", "simulationName": "n", "description": "", "width": 10, "height": 10,
            "particles": 1, "version": "5.0.0", "timestamp": "2026-12-01", "contentSize": 10, "likesByType": [], "numDownloads": 0,
            "workspace": )"
            + std::to_string(workspace) + R"(, "type": )" + std::to_string(type) + "}";
    };
    // Each of the four unknown entries has one value out of range, below or above, and the other
    // one valid, so it can be left out only for that value. The last entry is valid in both and is
    // the private simulation expected below.
    server.setReply(
        "/getversionedsimulationlist",
        {.body = "[" + entry("type-7", 0, 7) + "," + entry("type-minus-1", 0, -1) + "," + entry("workspace-minus-1", -1, 0) + "," + entry("workspace-9", 9, 1)
             + "," + entry("known", 2, 0) + "]"});

    auto listed = callJson("list_network_resources");
    EXPECT_EQ(1, listed.at("matching_resources").as_int64());
    ASSERT_EQ(1u, listed.at("resources").as_array().size());
    EXPECT_EQ("known", listed.at("resources").at(0).at("id").as_string());
    EXPECT_EQ("private", listed.at("resources").at(0).at("workspace").as_string());
    // The entries left out are counted for the agent, so a listing shorter than the server's is
    // not a silent loss.
    EXPECT_EQ(4, listed.at("left_out_resources").as_int64());
    // Filters must not bring the entries back. 'workspace-minus-1' has the type of a simulation,
    // so it would make the first filter find two if it were merely hidden from the plain listing.
    for (auto const& [argument, value] : std::vector<std::pair<std::string, std::string>>{{"resource_type", "simulation"}, {"workspace", "private"}}) {
        EXPECT_EQ(1, callJson("list_network_resources", {{argument, value}}).at("matching_resources").as_int64()) << argument;
    }
    // An entry that was left out is as unknown to the download as an id that the server never
    // sent, so its content is not fetched and read as the wrong kind.
    for (auto const& id : {"type-7", "type-minus-1", "workspace-minus-1", "workspace-9"}) {
        EXPECT_EQ(
            "The resource '" + std::string(id) + "' is unknown. Call list_network_resources first.",
            callError("download_network_resource", {{"resource_id", id}}));
    }
    // Later tests share the service and must not be directed to a server that ends with this one.
    NetworkService::get().setServerAddress("");
}
