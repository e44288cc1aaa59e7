/*
 * Runs saves that close the simulation through the persister, against a fake simulation that
 * records its calls. Each test puts a world into the fake, schedules the save, waits for its
 * outcome and then compares the file or the error message, the world left in the fake and the
 * recorded calls. The expected world is copied before the save, because the fake's own world
 * changes on the way. Obstacles such as the file size limit or the fake's failure switches outlast
 * a single save, so a test takes them away again before it goes on.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "Base/FileSizeLimitSignal.h"
#include "Base/StringHelper.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Persister/Interface/SerializerService.h"

#include "PersisterTestSupport.h"

// The save that ends the program reads the world as the engine closes. Where it cannot write the file then, the world
// is back in the simulation before the failure is told; where it cannot be, the failure says so.
namespace
{
    SimulationDesc createWorld()
    {
        SimulationDesc result;
        result._timestep = 4711;
        result._realTime = std::chrono::milliseconds(98765);
        result._worldSize = {300, 200};
        StringHelper::copy(result._parameters.projectName.baseValue, sizeof(result._parameters.projectName.baseValue), "Closing project");
        result._content = DescCreationService::get().createRectangle({}, {150.0f, 100.0f}, {40, 40}, 1.0f);
        // One entry is needed: expectWorld reads the last entry of the timeline, which an empty
        // timeline does not have.
        result._statistics.timeline.push_back({});
        result._statistics.timeline.back().time = 4700;
        return result;
    }

    class SaveAndCloseTests : public PersisterTest
    {
    protected:
        // The zoom and the centre are not part of the world in the fake; they travel with the
        // request, and the first test looks for 2.0 and (30, 40) in the written file.
        PersisterRequestId scheduleClosingSave(std::filesystem::path const& path)
        {
            SaveSimulationRequestData data;
            data.filename = path;
            data.zoom = 2.0f;
            data.center = {30.0f, 40.0f};
            data.closesSimulation = true;
            return _persister->scheduleSaveSimulation(sender(), data);
        }

        // The calls to the simulation from the last closing read on.
        std::vector<std::string> callsFromClosingRead() const
        {
            auto calls = _simulation->getCalls();
            auto found = std::find(calls.rbegin(), calls.rend(), "getSimulationDataAndClose");
            // The base of a reverse iterator points one past the element it stands for, so one
            // step back gives the read itself. For the calls {a, read, b} the base points to b and
            // the result is {read, b}. The read has to be among the calls: without it the base is
            // the beginning and the step back leaves the vector.
            return {found.base() - 1, calls.end()};
        }
    };

    // Objects are compared by their number alone, the other fields by value. The context tells in
    // the output which case or which copy of the world differed.
    void expectWorld(SimulationDesc const& expected, SimulationDesc const& actual, std::string const& context)
    {
        EXPECT_EQ(expected._timestep, actual._timestep) << context;
        EXPECT_EQ(expected._realTime, actual._realTime) << context;
        EXPECT_EQ(expected._worldSize, actual._worldSize) << context;
        EXPECT_STREQ(expected._parameters.projectName.baseValue, actual._parameters.projectName.baseValue) << context;
        EXPECT_EQ(expected._content._objects.size(), actual._content._objects.size()) << context;
        // ASSERT leaves this function when the sizes differ, so the last entry is not read from a
        // timeline that came back empty. The calling test goes on.
        ASSERT_EQ(expected._statistics.timeline.size(), actual._statistics.timeline.size()) << context;
        EXPECT_EQ(expected._statistics.timeline.back().time, actual._statistics.timeline.back().time) << context;
    }
}

TEST_F(SaveAndCloseTests, theWorldIsReadAsTheEngineClosesAndWritten)
{
    _simulation->world = createWorld();
    auto const world = _simulation->world;
    auto id = scheduleClosingSave(_folder / "autosave.sim");
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchSaveSimulationData(id);
    EXPECT_EQ(_folder / "autosave.sim", result.filename);
    EXPECT_EQ("Closing project", result.projectName);
    EXPECT_EQ(4711u, result.timestep);

    SimulationDesc read;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(read, result.filename));
    expectWorld(world, read, "the file");
    EXPECT_EQ(2.0f, read._zoom);
    EXPECT_EQ((RealVector2D{30.0f, 40.0f}), read._center);
    auto calls = _simulation->getCalls();
    // The search compares whole names, so the recorded getSimulationDataAndClose does not count as
    // getSimulationData.
    EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), "getSimulationData")) << "no copy of the running world";
    EXPECT_EQ((std::vector<std::string>{"getSimulationDataAndClose", "closed by the read"}), callsFromClosingRead()) << "the simulation stays closed";
}

// A file that cannot be written, for what is in the way, a limit of the file size or no memory for the writer, leaves the
// previous file as it was; the failure says why, and the world is in the simulation again as a load puts it.
TEST_F(SaveAndCloseTests, aFailedWriteBringsTheWorldBackAsALoadWouldAndSaysWhy)
{
    // A case puts an obstacle in place and returns the path to save to; the same path then goes
    // into the expected message, and lift takes the obstacle away. Its empty default lets the loop
    // call lift without asking whether there is one.
    struct Case
    {
        std::string name;
        std::function<std::filesystem::path(std::filesystem::path const& folder, FakeSimulationFacade& simulation)> prepare;  // the file to write
        std::function<std::string(std::filesystem::path const&)> reason;
        std::function<void()> lift = [] {};
    };
    // Read before any case changes it: the lowered limit keeps the hard limit from here, and lift
    // writes the whole value back.
    rlimit fileSizeLimit{};
    ::getrlimit(RLIMIT_FSIZE, &fileSizeLimit);
    std::vector<Case> const cases = {
        {"a file in the way of the folder",
         [](std::filesystem::path const& folder, FakeSimulationFacade&) {
             // The temporary stream closes at the end of the statement, so the file is there
             // before the save starts. The path returned next uses it as a folder.
             std::ofstream(folder / "file") << "in the way";
             return folder / "file" / "autosave.sim";
         },
         [](std::filesystem::path const& path) {
             return "The simulation could not be saved because an error occurred when writing the data to the specified file. Could not save to '"
                 + path.string() + "': a part of the way there is a file, not a folder.";
         }},
        {"a limit of the file size",
         [&](std::filesystem::path const& folder, FakeSimulationFacade&) {
             // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. When
             // the signal is ignored, the write fails with an error instead, and the save can
             // report it.
             FileSizeLimitSignal::ignore();
             // The soft limit alone drops to 64 bytes. A process without privileges cannot raise a
             // lowered hard limit again, and lift has to restore the old state.
             rlimit const limit{64, fileSizeLimit.rlim_max};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             return folder / "autosave.sim";
         },
         [](std::filesystem::path const& path) {
             return "The simulation could not be saved because an error occurred when writing the data to the specified file. The file is larger than the "
                    "limit of the file size that the system gives this program (64 bytes), so '"
                 + path.string() + "' was left as it was.";
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &fileSizeLimit); }},
        {"no memory for the writer",
         [](std::filesystem::path const& folder, FakeSimulationFacade&) {
             // With 1 the writer finds no memory, whatever compression it tries; the 0 that lift
             // sets ends this for the saves that follow.
             SerializerService::testOnly_setLargestCompressedBytes(1);
             return folder / "autosave.sim";
         },
         [](std::filesystem::path const&) {
             return "The simulation could not be saved because there was not enough memory to write it, even on one thread with the compression that needs "
                    "least.";
         },
         [] { SerializerService::testOnly_setLargestCompressedBytes(0); }},
    };
    for (auto const& testCase : cases) {
        _simulation->world = createWorld();
        auto const path = testCase.prepare(_folder, *_simulation);
        auto const world = _simulation->world;
        auto id = scheduleClosingSave(path);
        auto const message = waitForError(id);
        // The file size limit holds for the whole process, so it goes as soon as the outcome is
        // known, but not earlier, as the save must still meet it.
        testCase.lift();

        EXPECT_EQ(testCase.reason(path), message) << testCase.name;
        expectWorld(world, _simulation->world, testCase.name);
        // After the closing read come the steps of a load: close, make a new world, then fill in
        // data, statistics and real time. The list runs to the last recorded call, so an extra
        // call at the end fails too.
        EXPECT_EQ(
            (std::vector<std::string>{
                "getSimulationDataAndClose",
                "closed by the read",
                "closeSimulation",
                "newSimulation",
                "setSimulationData",
                "setStatisticsHistory",
                "setRealTime"}),
            callsFromClosingRead())
            << testCase.name;
        // The two later cases save to exactly this path, where a failed write must not leave even
        // a part of a file.
        EXPECT_FALSE(std::filesystem::exists(_folder / "autosave.sim")) << testCase.name;
    }
}

// The last resort is the one of a failed load: an empty world of the same size, time step and parameters, and nothing
// where not even that can be made. The failure tells both.
TEST_F(SaveAndCloseTests, aWorldThatCannotBeKeptIsToldAndAnEmptyWorldOfItsSizeTakesItsPlace)
{
    struct Case
    {
        std::string name;
        std::function<void(FakeSimulationFacade&)> fail;
        // The beginning of the message holds the path of the test's folder, so the fixed end is
        // compared.
        std::string messageEnd;
        bool emptyWorldMade;
    };
    std::vector<Case> const cases = {
        {"the world's content finds no memory again",
         [](FakeSimulationFacade& simulation) { simulation.setFailingContentUpload(true); },
         ": a part of the way there is a file, not a folder. The world could not be brought back: there was not enough memory for it; an empty world of its "
         "size takes its place.",
         true},
        {"not even a world finds memory",
         [](FakeSimulationFacade& simulation) { simulation.setFailingAllocation(true); },
         ": a part of the way there is a file, not a folder. The world could not be brought back: there was not enough memory for it; not even an empty world "
         "of its size could be made.",
         false},
    };
    // One obstacle serves all cases: the write fails alike in each, and they differ in what then
    // hinders the world from coming back.
    std::ofstream(_folder / "file") << "in the way";
    for (auto const& [name, fail, messageEnd, emptyWorldMade] : cases) {
        _simulation->world = createWorld();
        auto const world = _simulation->world;
        fail(*_simulation);
        auto const message = waitForError(scheduleClosingSave(_folder / "file" / "autosave.sim"));
        // The next case uses the same fake, so a switch left on would mix the two failures.
        _simulation->setFailingContentUpload(false);
        _simulation->setFailingAllocation(false);
        _simulation->setFailingClosingRead(false);

        EXPECT_TRUE(message.ends_with(messageEnd)) << name << ": " << message;
        EXPECT_EQ(std::string::npos, message.find("GPU")) << name;
        EXPECT_TRUE(_simulation->world._content._objects.empty()) << name;
        // Where an empty world was made, it has the time step 4711 and the size 300 x 200 of the
        // lost one; otherwise the fake holds the time step 0 and the size of a default
        // SimulationDesc.
        EXPECT_EQ(emptyWorldMade ? world._timestep : 0, _simulation->world._timestep) << name;
        EXPECT_EQ(emptyWorldMade ? world._worldSize : SimulationDesc()._worldSize, _simulation->world._worldSize) << name;
    }
}

// A read that finds no memory, also after the engine gave back what it could, leaves the world where it was; the failure
// leaves it to the one who asked for the save to say what becomes of the world.
TEST_F(SaveAndCloseTests, aReadThatFindsNoMemoryLeavesTheWorldAndSaysWhy)
{
    _simulation->world = createWorld();
    auto const world = _simulation->world;
    _simulation->setFailingClosingRead(true);

    auto const message = waitForError(scheduleClosingSave(_folder / "autosave.sim"));
    _simulation->setFailingClosingRead(false);

    // Nothing is said about the fate of the world here, whereas the message for a save that does
    // not close, in SaveMemoryReliefTests, goes on to say that the world is kept.
    EXPECT_EQ(
        "The simulation could not be saved because there was not enough memory to read the world for it, even after kivo gave back what it could "
        "spare.",
        message);
    expectWorld(world, _simulation->world, "the world left as it was");
    EXPECT_FALSE(std::filesystem::exists(_folder / "autosave.sim"));
}

// Closing the engine under a save that reads the running world would pull the world from under it: each waits for the other.
TEST_F(SaveAndCloseTests, theSaveThatClosesWaitsForASaveThatReadsTheRunningWorld)
{
    _simulation->world = createWorld();
    // The closed gate holds the first save inside its read, so the closing save is scheduled while
    // that read is surely under way.
    _simulation->closeGate();
    auto reading = _persister->scheduleSaveSimulation(sender(), {_folder / "copy.sim", 4.0f, {}, false, ""});
    _simulation->waitForWaitingReaders(1);
    auto closing = scheduleClosingSave(_folder / "autosave.sim");
    // False means that 300 ms passed without a second reader. A passing run always spends this
    // time here.
    EXPECT_FALSE(_simulation->waitForWaitingReaders(2, std::chrono::milliseconds(300))) << "the closing save came to the world";
    EXPECT_EQ(PersisterRequestStatus::Running, _persister->getRequestState(closing));

    _simulation->openGate();
    EXPECT_EQ(PersisterRequestStatus::Done, waitForOutcome(reading));
    EXPECT_EQ(PersisterRequestStatus::Done, waitForOutcome(closing));
    auto calls = _simulation->getCalls();
    auto readByCopy = std::find(calls.begin(), calls.end(), "getSimulationData");
    auto readByClosing = std::find(calls.begin(), calls.end(), "getSimulationDataAndClose");
    ASSERT_NE(calls.end(), readByCopy);
    // Both iterators point into the same vector, so the smaller one belongs to the earlier call.
    EXPECT_LT(readByCopy, readByClosing);
    SimulationDesc copy;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(copy, _folder / "copy.sim"));
    // The count comes from a fresh world, as the fake's own has been through the closing read by
    // now.
    EXPECT_EQ(createWorld()._content._objects.size(), copy._content._objects.size());
}
