/*
 * Runs save, load and library-listing requests through the persister from start to finish. A test
 * schedules a request, waits for its outcome by id, and then either fetches the result or compares
 * the error text. Files lie below the fixture's folder and are written or read back directly
 * through SerializerService, so both directions are checked against the serializer and not only
 * against each other. The simulation double supplies the world to save and records the calls a
 * load makes on it.
 */
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Base/StringHelper.h"

#include "Persister/Interface/SerializerService.h"
#include "Persister/Library/LocalLibraryService.h"
#include "Persister/SerializerTestSupport.h"

#include "PersisterTestSupport.h"

namespace
{
    // The timestep is the only thing that differs between worlds, so a test can recognise its
    // world by that number. The real time of 4321 ms and the three energy particles are fixed
    // values that the tests compare after a round trip.
    SimulationDesc createWorld(uint64_t timestep)
    {
        SimulationDesc result;
        result._timestep = timestep;
        result._realTime = std::chrono::milliseconds(4321);
        result._worldSize = {300, 200};
        StringHelper::copy(result._parameters.projectName.baseValue, sizeof(result._parameters.projectName.baseValue), "Test project");
        result._content._energies.resize(3);
        return result;
    }
}

TEST_F(PersisterTest, saveSimulationWritesWhatTheSerializerReads)
{
    _simulation->world = createWorld(1234567);
    // Taken before the request is scheduled, so it is a lower bound for the timestamp that the
    // save reports.
    auto before = std::chrono::system_clock::now();
    auto id = _persister->scheduleSaveSimulation(sender(), {_folder / "sub" / "world.sim", 2.5f, {10.0f, 20.0f}, false, ""});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchSaveSimulationData(id);

    EXPECT_EQ(_folder / "sub" / "world.sim", result.filename);
    EXPECT_EQ("Test project", result.projectName);
    EXPECT_EQ(1234567u, result.timestep);
    EXPECT_LE(before, result.timestamp);

    SimulationDesc read;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(read, result.filename));
    // Zoom and center come from the request and not from the world, so the expectation is the
    // world with these two values replaced.
    auto expected = _simulation->world;
    expected._zoom = 2.5f;
    expected._center = {10.0f, 20.0f};
    EXPECT_EQ(expected._timestep, read._timestep);
    EXPECT_EQ(expected._realTime, read._realTime);
    EXPECT_EQ(expected._zoom, read._zoom);
    EXPECT_EQ(expected._center, read._center);
    EXPECT_EQ(expected._worldSize, read._worldSize);
    EXPECT_EQ(expected._content._energies.size(), read._content._energies.size());
}

// Whoever asked for the save learns what it wrote otherwise than the world held, and the file loads as written.
TEST_F(PersisterTest, saveSimulationHandsOnWhatTheSaveCorrected)
{
    _simulation->world = createWorld(5);
    // Only one component of one particle is spoiled. The single expected correction therefore also
    // shows that the other component and the other two particles are reported as unchanged.
    _simulation->world._content._energies[1]._vel = {std::numeric_limits<float>::quiet_NaN(), 0};
    auto id = _persister->scheduleSaveSimulation(sender(), {_folder / "world.sim", 2.5f, {}, false, ""});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchSaveSimulationData(id);
    EXPECT_EQ(
        std::vector<std::string>{"'vel' of energy particle " + std::to_string(_simulation->world._content._energies[1]._id) + " from nan to 0."},
        result.corrections);

    SimulationDesc read;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(read, result.filename)) << SerializerService::getLastErrorMessage();
    // NaN compares unequal to everything, so this can only hold if 0 was really written to the
    // file.
    EXPECT_EQ((RealVector2D{0, 0}), read._content._energies[1]._vel);
}

TEST_F(PersisterTest, generatedSaveNamesNeverReplaceAFile)
{
    _simulation->world = createWorld(1234567);
    std::vector<std::string> names;
    // The same world is saved twice under the same prefix. Timestep 1234567 gives the grouped name
    // save_1_234_567.sim, and the second save has to move on to the suffix -1.
    for (int i = 0; i < 2; ++i) {
        auto id = _persister->scheduleSaveSimulation(sender(), {_folder, 4.0f, {}, true, "save_"});
        ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
        names.emplace_back(_persister->fetchSaveSimulationData(id).filename.filename().string());
    }
    EXPECT_EQ((std::vector<std::string>{"save_1_234_567.sim", "save_1_234_567-1.sim"}), names);

    // Together with the two saves above, this occupies the plain name and the suffixes -1 to -99.
    // The next save then has to fail instead of replacing one of these files.
    for (int n = 2; n < 100; ++n) {
        std::ofstream(_folder / ("save_1_234_567-" + std::to_string(n) + ".sim")) << "keep";
    }
    auto id = _persister->scheduleSaveSimulation(sender(), {_folder, 4.0f, {}, true, "save_"});
    EXPECT_EQ("The simulation could not be saved because an error occurred when writing the data to the specified file.", waitForError(id));

    // The prefix leads out of the target folder: from "sub", "../escaped_" would resolve to a file
    // directly in the fixture's folder. That is the place checked after the error.
    id = _persister->scheduleSaveSimulation(sender(), {_folder / "sub", 4.0f, {}, true, "../escaped_"});
    EXPECT_EQ("The simulation could not be saved because an error occurred when writing the data to the specified file.", waitForError(id));
    EXPECT_FALSE(std::filesystem::exists(_folder / "escaped_1_234_567.sim"));
}

TEST_F(PersisterTest, generatedSaveNamesPassOverEntriesThatAreNoRegularFile)
{
    _simulation->world = createWorld(7);
    // This target is never created, so the link to it dangles. An existence check that follows
    // links would take save_7.sim for a free name, and writing there would create the target.
    auto const outside = _folder / "outside.sim";
    std::filesystem::create_symlink(outside, _folder / "save_7.sim");
    std::filesystem::create_directories(_folder / "save_7-1.sim");
    // Opening a pipe for writing normally blocks until a reader appears, so a save that picked
    // this name could hang.
    ASSERT_EQ(0, ::mkfifo((_folder / "save_7-2.sim").c_str(), 0600));

    auto id = _persister->scheduleSaveSimulation(sender(), {_folder, 4.0f, {}, true, "save_"});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    EXPECT_EQ("save_7-3.sim", _persister->fetchSaveSimulationData(id).filename.filename().string());
    EXPECT_FALSE(std::filesystem::exists(outside));
    // Looks at the link itself without following it, which shows that the save did not replace it
    // either.
    EXPECT_TRUE(std::filesystem::is_symlink(_folder / "save_7.sim"));
}

TEST_F(PersisterTest, failedWriteKeepsThePreviousFile)
{
    // A regular file stands where the request needs a folder, so the target path cannot be
    // created. Its content is compared afterwards to show that the failed save left it alone.
    auto blocked = _folder / "file";
    std::ofstream(blocked) << "previous";
    auto id = _persister->scheduleSaveSimulation(sender(), {blocked / "world.sim", 4.0f, {}, false, ""});
    EXPECT_EQ(
        "The simulation could not be saved because an error occurred when writing the data to the specified file. Could not save to '"
            + (blocked / "world.sim").string() + "': a part of the way there is a file, not a folder.",
        waitForError(id));
    std::ifstream stream(blocked);
    EXPECT_EQ("previous", std::string(std::istreambuf_iterator<char>(stream), {}));
}

TEST_F(PersisterTest, readSimulationAppliesTheFileOnlyWhenAsked)
{
    auto file = _folder / "a" / "world.sim";
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(file, createWorld(77)));

    auto id = _persister->scheduleReadSimulation(sender(), {file, false});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchReadSimulationData(id);
    // The result carries only the last path component, although the file lies in the subfolder
    // "a".
    EXPECT_EQ(std::filesystem::path("world.sim"), result.filename);
    EXPECT_EQ(77u, result.simulation._timestep);
    EXPECT_TRUE(result.corrections.empty());
    // Without the flag the content is merely handed back. The empty call list also means that the
    // calls compared below all stem from the second request.
    EXPECT_TRUE(_simulation->getCalls().empty());

    id = _persister->scheduleReadSimulation(sender(), {file, true});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    // Compares the order as well as the names: the old simulation is closed before the new one is
    // created, and the data, statistics and real time follow after that.
    EXPECT_EQ(
        (std::vector<std::string>{"closeSimulation", "newSimulation", "setSimulationData", "setStatisticsHistory", "setRealTime"}), _simulation->getCalls());
    EXPECT_EQ(77u, _simulation->world._timestep);
    EXPECT_EQ(3u, _simulation->world._content._energies.size());
    EXPECT_EQ(std::chrono::milliseconds(4321), _simulation->world._realTime);
}

// The load runs on the worker thread; what it corrected travels with the result to the caller.
TEST_F(PersisterTest, readSimulationHandsOnWhatTheLoadCorrected)
{
    auto file = _folder / "corrected.sim";
    auto world = createWorld(3);
    world._parameters.maxVelocity.baseValue = 99;
    // The file has to contain the 99 itself, so that it is the load which corrects the value.
    writeFileBytes(file, createSimulationFileAsHeld(world));

    auto id = _persister->scheduleReadSimulation(sender(), {file, false});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchReadSimulationData(id);
    ASSERT_EQ(1u, result.corrections.size());
    // The match ends after the old value, so the value put in its place is not fixed by this test.
    EXPECT_THAT(result.corrections[0], ::testing::HasSubstr("'Simulation parameters.Physics: Thresholds.Maximum velocity.Base.Value' from 99"));
}

TEST_F(PersisterTest, readSimulationFailures)
{
    // Applying is requested here, yet the running simulation must not be touched when the file
    // cannot be read.
    auto id = _persister->scheduleReadSimulation(sender(), {_folder / "missing.sim", true});
    EXPECT_THAT(waitForError(id), ::testing::StartsWith("Could not load the simulation from '"));
    EXPECT_TRUE(_simulation->getCalls().empty());

    auto file = _folder / "world.sim";
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(file, createWorld(5)));
    // The file is valid this time, so the error arises while the world is being applied, and its
    // text reaches the caller unchanged.
    _simulation->setFailingAllocation(true);
    id = _persister->scheduleReadSimulation(sender(), {file, true});
    EXPECT_EQ("Not enough GPU memory for the test world.", waitForError(id));
}

TEST_F(PersisterTest, saveDeserializedSimulationResetsTheHolderAfterWriting)
{
    auto holder = std::make_shared<SimulationHolder>();
    holder->setSimulation(createWorld(42));
    // The result has to report this time, at which the holder got its simulation, and not the time
    // of writing.
    auto heldSince = holder->getTimestamp();

    auto id = _persister->scheduleSaveDeserializedSimulation(sender(), {_folder, holder, true, true});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchSaveDeserializedSimulationData(id);
    EXPECT_EQ(_folder / "save_42.sim", result.filename);
    EXPECT_EQ(42u, result.timestep);
    EXPECT_EQ(heldSince, result.timestamp);
    EXPECT_EQ(SimulationDesc(), holder->getSimulation());

    holder->setSimulation(createWorld(43));
    // save_42.sim is the file written above, so a path through it cannot be created. The reset is
    // requested again but must not happen, otherwise world 43 would be lost without having been
    // saved.
    id = _persister->scheduleSaveDeserializedSimulation(sender(), {_folder / "save_42.sim" / "x.sim", holder, false, true});
    waitForError(id);
    EXPECT_EQ(43u, holder->getSimulation()._timestep);
}

TEST_F(PersisterTest, readLocalLibraryListsTheFolderTree)
{
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(_folder / "runs" / "save_1.sim", createWorld(1)));
    std::filesystem::create_directories(_folder / "genomes");
    // A single letter is enough as content, since the entry is expected in the list whatever the
    // file holds.
    std::ofstream(_folder / "genomes" / "g.genome") << "g";

    auto id = _persister->scheduleReadLocalLibrary(sender(), {_folder});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchReadLocalLibraryData(id);
    ASSERT_EQ(1u, result.simulations.size());
    // Names are relative to the listed folder, include the subfolder and drop the extension.
    EXPECT_EQ("runs/save_1", result.simulations[0].name);
    EXPECT_EQ(LocalLibraryEntryKind::Savepoint, result.simulations[0].kind);
    ASSERT_EQ(1u, result.genomes.size());
    EXPECT_EQ("genomes/g", result.genomes[0].name);
    EXPECT_FALSE(result.limitReached);
}
