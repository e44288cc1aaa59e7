/*
 * Drives a world through the simulation facade and checks each operation by reading the world, the
 * selection, the statistics or the time step back. The tests start from a world that the fixture
 * has already created, and most fill it with the small world, whose solids have the ids 10 to 14.
 * Edits are made while the worker is paused, whereas runs, queued forces and failures happen on
 * the worker thread, so those tests poll with waitFor before they judge. Expected failures are
 * turned into text by messageOf and compared word for word. Hooks and timeouts set on the worker
 * have to be undone before it is used normally again.
 */
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "FacadeTestWorld.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GrowingSeeds.h"
#include "ThreadStartRefusal.h"

namespace
{
    // The abort of this kernel reaches the host only as an error code of a later GPU call, so a
    // launch has to be followed by a synchronization to see it.
    __global__ void cudaTrapForTest()
    {
        __trap();
    }

    // The result points into the given content, or is null if the id is absent. With a temporary
    // content it is valid only until the end of the full expression, so it must be dereferenced
    // there and not stored.
    ObjectDesc const* findObject(ContentDesc const& content, uint64_t id)
    {
        auto it = std::find_if(content._objects.begin(), content._objects.end(), [&](auto const& object) { return object._id == id; });
        return it == content._objects.end() ? nullptr : &*it;
    }

    // An empty result stands for an operation that threw nothing. Exceptions not derived from
    // std::exception pass through to the test.
    std::string messageOf(std::function<void()> const& operation)
    {
        try {
            operation();
        } catch (std::exception const& exception) {
            return exception.what();
        }
        return {};
    }
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class SimulationFacadeTests : public FacadeTestWorld
{};

// Run in a process of its own, which the system then gives no thread: a world whose engine thread cannot start is
// not created, the caller is told why in words, and the facade takes the next world as before.
TEST_F(SimulationFacadeTests, aWorldWhoseEngineThreadCannotStartIsNotCreatedAndSaysWhy)
{
    // In this style the child process executes the test program anew up to the death test, instead
    // of going on from a fork of a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const createWithoutThreads = [this] {
        refuseThreadStarts();
        auto refusedInWords = false;
        try {
            _facade->newSimulation(0, WorldSize, SimulationParameters());
        } catch (NoThreadException const& exception) {
            // The parent matches its pattern against the standard error of the child, so the
            // message has to be printed there.
            std::fprintf(stderr, "%s\n", exception.what());
            refusedInWords = exception.getSubject() == "the engine";
        }
        // Evaluated before the world is closed, since closing also sets the time step to 0 and
        // would hide a world left behind.
        auto const noWorld = !_facade->isSimulationRunning() && _facade->getCurrentTimestep() == 0;
        _facade->closeSimulation();
        // The child must end by exiting: a statement that merely returns counts as a failed death
        // test. Code 0 needs both the right exception and no world.
        std::exit(refusedInWords && noWorld ? 0 : 1);
    };
    EXPECT_EXIT(
        createWithoutThreads(),
        ::testing::ExitedWithCode(0),
        "The world could not be created: the system gave no thread for the engine \\(not enough memory or address space");
}

TEST_F(SimulationFacadeTests, calcTimestepsAdvancesTheTimestepByExactlyTheCount)
{
    _facade->setSimulationData(createSmallWorld());
    uint64_t expected = 0;
    // The totals checked are 1, 10, 20 and 43, so the calls end both on and between multiples of
    // ten.
    for (uint64_t count : {1, 9, 10, 23}) {
        _facade->calcTimesteps(count);
        expected += count;
        EXPECT_EQ(expected, _facade->getCurrentTimestep()) << "after " << count << " more steps";
    }
}

TEST_F(SimulationFacadeTests, worldIsReadBackAsItWasWritten)
{
    auto world = createRichWorld();
    _facade->setSimulationData(world);
    // Both sides are sorted because the order in which objects are read back is not part of the
    // promise.
    EXPECT_EQ(sortedById(world), sortedById(_facade->getSimulationData()));

    _facade->clear();
    EXPECT_EQ(ContentDesc(), _facade->getSimulationData());
}

TEST_F(SimulationFacadeTests, duplicateIdsAreRejectedBeforeTheWorldChanges)
{
    auto world = createSmallWorld();
    _facade->setSimulationData(world);
    // Takes up the change reported for the valid world. Otherwise the check after the refused call
    // would return true because of this earlier change.
    _facade->updateSelectionIfNecessary();

    auto invalid = world;
    // Id 10 already belongs to the first solid of the small world.
    invalid._objects.push_back(createSolid(10, {5, 5}));
    EXPECT_EQ("Object ids are not unique.", messageOf([&] { _facade->setSimulationData(invalid); }));
    EXPECT_EQ(sortedById(world), sortedById(_facade->getSimulationData()));
    EXPECT_FALSE(_facade->updateSelectionIfNecessary());

    EXPECT_EQ("Cell ids are not unique.", messageOf([&] { _facade->setPreviewData(invalid); }));
}

TEST_F(SimulationFacadeTests, runComputesStepsUntilPaused)
{
    _facade->setSimulationData(createSmallWorld());
    _facade->runSimulation();
    EXPECT_TRUE(_facade->isSimulationRunning());
    ASSERT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() >= 20; }));

    _facade->pauseSimulation();
    EXPECT_FALSE(_facade->isSimulationRunning());
    auto const pausedAt = _facade->getCurrentTimestep();
    // Gives a worker that was still stepping after the pause the time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pausedAt, _facade->getCurrentTimestep());
    EXPECT_EQ(0.0f, _facade->getTps());
}

// A run counts the world for its statistics every tenth step; a paused world's statistics count the world as it stays,
// also when the run stopped between two counts. Seeds that build one cell per step change the count in every step.
TEST_F(SimulationFacadeTests, aPausedWorldsStatisticsCountTheWorldAsItStays)
{
    uint64_t pausedAt = 0;
    // Where the pause falls depends on timing, so up to ten worlds are tried. A pause at step 13
    // ends the loop; one at 10 (a counting step) or 24 (too late) leads to another attempt. The
    // initial 0 lets the first attempt begin.
    for (int attempt = 0; attempt < 10 && (pausedAt == 0 || pausedAt % 10 == 0 || pausedAt >= 20); ++attempt) {
        // Each attempt begins again at time step 0; continuing the old world would soon pass the
        // limit of 20.
        _facade->newSimulation(0, {100, 100}, SimulationParameters());
        _facade->setSimulationData(createGrowingSeeds(10, 5, 15));
        _facade->runSimulation();
        ASSERT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() >= 2; }));
        _facade->pauseSimulation();
        pausedAt = _facade->getCurrentTimestep();
    }
    ASSERT_TRUE(pausedAt % 10 != 0 && pausedAt < 20) << "the run was paused at time step " << pausedAt;
    // The seeds and what they built are all cells.
    auto const numCells = _facade->getSimulationData()._objects.size();
    // Paused at step 13, a count left over from step 10 would miss the cells built since then and
    // differ here.
    EXPECT_EQ(numCells, _facade->getStatisticsRawData().counters.numCells) << "paused at time step " << pausedAt;
}

TEST_F(SimulationFacadeTests, selectionAndEditingChangeOnlyTheSelectedObjects)
{
    _facade->setSimulationData(createSmallWorld());

    // The circle reaches solid 12 only, so its neighbour 11 can show below that colouring stays
    // within the selection.
    _facade->setSelection({40, 40}, 2.0f);
    auto shallowData = _facade->getSelectionShallowData();
    EXPECT_EQ(1, shallowData.numObjects);
    EXPECT_EQ(1, _facade->getSelectedSimulationData(false)._objects.size());

    _facade->colorSelectedObjects(3, false);
    auto world = _facade->getSimulationData();
    EXPECT_EQ(3, findObject(world, 12)->_color);
    EXPECT_EQ(0, findObject(world, 11)->_color);

    // Covers the row of fluids, which leaves the five solids after the removal.
    _facade->setSelectionInArea({15, 55}, {85, 65});
    EXPECT_EQ(5, _facade->getSelectionShallowData().numObjects);
    _facade->removeSelectedObjects(false);
    // The facade returns a copy, so the world has to be read again after each edit.
    world = _facade->getSimulationData();
    EXPECT_EQ(5, world._objects.size());
    EXPECT_EQ(nullptr, findObject(world, 20));
    EXPECT_NE(nullptr, findObject(world, 12));

    _facade->removeSelection();
    EXPECT_EQ(0, _facade->getSelectionShallowData().numObjects);
}

TEST_F(SimulationFacadeTests, addedContentGetsNewIdsAndBecomesTheSelection)
{
    _facade->setSimulationData(createSmallWorld());
    ContentDesc addition;
    // This id is taken in the world. Unlike setting a world, adding content accepts that and
    // assigns a new id.
    addition._objects.push_back(createSolid(10, {80, 10}));
    _facade->addAndSelectSimulationData(addition);

    auto world = _facade->getSimulationData();
    EXPECT_EQ(11, world._objects.size());
    EXPECT_TRUE(world.hasUniqueIds());
    auto selected = _facade->getSelectedSimulationData(false);
    ASSERT_EQ(1, selected._objects.size());
    EXPECT_NE(10, selected._objects.front()._id);
}

TEST_F(SimulationFacadeTests, statisticsCountTheWorld)
{
    auto const initial = _facade->getStatisticsRawData();
    EXPECT_EQ(0, initial.counters.numSolids);
    EXPECT_EQ(0.0, initial.counters.totalEnergy);

    _facade->setSimulationData(createSmallWorld());
    auto const counters = _facade->getStatisticsRawData().counters;
    EXPECT_EQ(5, counters.numSolids);
    EXPECT_EQ(5, counters.numFluids);
    EXPECT_EQ(1, counters.numEnergyParticles);
    EXPECT_NEAR(12.0, counters.totalEnergy, 1e-4);
}

TEST_F(SimulationFacadeTests, aSetHistoryGivesItsCumulativeValuesBackToTheLivingLineageKeys)
{
    _facade->setSimulationData(createRichWorld());
    auto const living = _facade->getStatisticsRawData().lineageCustomizations;
    ASSERT_FALSE(living.empty());
    auto const& key = living.front();
    uint32_t const extinctLineageId = 999;

    StatisticsHistoryData history;
    history.timeline.resize(1);
    // The first entry carries the key of a living lineage, the second a lineage that the world
    // lacks. The values 7, 1.5, 2.5 and 3.5 must come back for the first; the second must not
    // appear.
    history.lineageKeyTotals = {{key.lineageId, key.customizationMask, 7, 1.5, 2.5, 3.5}, {extinctLineageId, 0, 4, 1, 1, 1}};
    _facade->setStatisticsHistory(history);

    auto const restored = _facade->getStatisticsRawData().lineageCustomizations;
    auto const found = std::find_if(restored.begin(), restored.end(), [&](auto const& entry) {
        return entry.lineageId == key.lineageId && entry.customizationMask == key.customizationMask;
    });
    ASSERT_NE(restored.end(), found);
    // The number of living creatures comes from the world itself and is not touched by the
    // history.
    EXPECT_EQ(key.numCreatures, found->numCreatures);
    EXPECT_EQ(7u, found->createdCreatures);
    EXPECT_EQ(1.5, found->accumulatedMutations);
    EXPECT_EQ(2.5, found->accumulatedAttackEnergy);
    EXPECT_EQ(3.5, found->accumulatedMuscleDistance);
    EXPECT_TRUE(std::none_of(restored.begin(), restored.end(), [&](auto const& entry) { return entry.lineageId == extinctLineageId; }));
    // Restoring adds no sample to the history.
    EXPECT_EQ(history, _facade->getStatisticsHistory().getCopy());
}

TEST_F(SimulationFacadeTests, queuedForceIsAppliedByTheWorkerWhilePaused)
{
    _facade->setSimulationData(createSmallWorld());
    _facade->applyForce_async({30, 40}, {31, 40}, {0.5f, 0}, 3.0f);
    // The call only queues the force, so the velocity is polled. Once solid 11 moves, the force
    // has been applied, and the resting solid 13 shows that it stayed within its radius.
    ASSERT_TRUE(waitFor([&] { return findObject(_facade->getSimulationData(), 11)->_vel.x > 0; }));
    EXPECT_EQ(0, findObject(_facade->getSimulationData(), 13)->_vel.x);
}

TEST_F(SimulationFacadeTests, speedLimitKeepsTheStepRateNearTheRestriction)
{
    _facade->setSimulationData(createSmallWorld());
    _facade->setTpsRestriction(50);
    EXPECT_EQ(50, _facade->getTpsRestriction());
    // A loaded machine may run fewer steps, never more: the limit is checked against the time that really passed.
    auto const start = std::chrono::steady_clock::now();
    _facade->runSimulation();
    ASSERT_TRUE(waitFor([&] { return _facade->getCurrentTimestep() >= 25; }, std::chrono::seconds(60)));
    _facade->pauseSimulation();
    auto const elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto const timesteps = _facade->getCurrentTimestep();
    // At 50 steps per second, 25 steps take about 0.5 seconds; the bound leaves some tolerance.
    EXPECT_GE(elapsedSeconds, 0.4);
    // The ten extra steps allow for a short burst: after 0.6 seconds, up to 40 steps pass.
    EXPECT_LE(static_cast<double>(timesteps), 50.0 * elapsedSeconds + 10.0);

    // No value and 0 both switch the limit off, and both read back as no value.
    for (auto restriction : {std::optional<int>(), std::optional<int>(0)}) {
        _facade->setTpsRestriction(restriction);
        EXPECT_FALSE(_facade->getTpsRestriction().has_value());
    }
}

TEST_F(SimulationFacadeTests, workerErrorIsRethrownUntilTheSimulationIsReplaced)
{
    _facade->setSimulationData(createSmallWorld());
    // The hook runs on the worker thread. The launch returns before the kernel has run, so it is
    // the synchronization that brings up the trap and makes the check throw there.
    worker().testOnly_setLoopPassHook([] {
        checkForCudaError(GpuRuntime::launch("cudaTrapForTest", cudaTrapForTest, 1, 1, nullptr));
        checkForCudaError(GpuRuntime::synchronizeDevice());
    });
    _facade->runSimulation();
    ASSERT_TRUE(waitFor([&] { return !messageOf([&] { _facade->rethrowWorkerException(); }).empty(); }));

    auto const storedMessage = messageOf([&] { _facade->rethrowWorkerException(); });
    EXPECT_NE(std::string::npos, storedMessage.find("\nCallstack:\n"));
    // A call that needs the worker reports the stored error too, with the same text, and does not
    // use it up.
    EXPECT_EQ(storedMessage, messageOf([&] { _facade->calcTimesteps(1); }));
    EXPECT_EQ(storedMessage, messageOf([&] { _facade->rethrowWorkerException(); })) << "the error stays stored";

    _facade->closeSimulation();
    // The hook outlasts the closed simulation; if it stayed, the next worker would run into the
    // trap again.
    worker().testOnly_setLoopPassHook({});
    _facade->newSimulation(0, WorldSize, SimulationParameters());
    auto world = createSmallWorld();
    _facade->setSimulationData(world);
    _facade->calcTimesteps(3);
    EXPECT_EQ(3, _facade->getCurrentTimestep());
    EXPECT_EQ(world._objects.size(), _facade->getSimulationData()._objects.size());
}

TEST_F(SimulationFacadeTests, accessGuardGivesUpWhenTheWorkerIsBlocked)
{
    std::mutex mutex;
    std::condition_variable released;
    bool hookEntered = false;
    bool release = false;
    worker().testOnly_setAccessTimeout(std::chrono::milliseconds(200));
    worker().testOnly_setLoopPassHook([&] {
        // Waiting gives up the mutex, which lets the test thread read hookEntered and later set
        // release.
        std::unique_lock lock(mutex);
        hookEntered = true;
        released.wait(lock, [&] { return release; });
    });
    _facade->runSimulation();
    // Until the hook is entered, the worker could still grant access and the call below would
    // succeed.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return hookEntered;
    }));

    EXPECT_EQ("GPU worker thread is not reachable.", messageOf([&] { _facade->calcTimesteps(1); }));

    // The hook refers to locals of this test, so it must be gone before they are.
    worker().testOnly_setLoopPassHook({});
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so that the change cannot fall between the worker's check of the
        // condition and its sleep and be missed.
        release = true;
    }
    released.notify_all();
    // The short timeout only had to show the give-up; a step of a loaded machine may well take longer.
    worker().testOnly_setAccessTimeout(EngineWorker::DefaultAccessTimeout);
    _facade->pauseSimulation();
    auto const timestep = _facade->getCurrentTimestep();
    _facade->calcTimesteps(2);
    EXPECT_EQ(timestep + 2, _facade->getCurrentTimestep());
}

TEST_F(SimulationFacadeTests, facadeBookkeeping)
{
    EXPECT_EQ(1, _facade->getSessionId());
    EXPECT_EQ(std::chrono::milliseconds(0), _facade->getRealTime());
    // The call reports a change of the world once and clears it, so the second call returns false.
    EXPECT_TRUE(_facade->updateSelectionIfNecessary()) << "a new simulation changes the world";
    EXPECT_FALSE(_facade->updateSelectionIfNecessary());

    _facade->setSimulationData(createSmallWorld());
    EXPECT_TRUE(_facade->updateSelectionIfNecessary());
    EXPECT_FALSE(_facade->updateSelectionIfNecessary());

    std::vector<uint64_t> ids;
    for (uint64_t id = 0; id < 21; ++id) {
        // Gives the five solids 10 to 14 and sixteen unknown ids from 1005 to 1020.
        ids.push_back(id < 5 ? 10 + id : 1000 + id);
    }
    // The limit concerns the ids asked for, not those found: 21 ids give nothing, while 20 give
    // the five solids that exist.
    EXPECT_EQ(ContentDesc(), _facade->getInspectedSimulationData(ids));
    ids.pop_back();
    EXPECT_EQ(5, _facade->getInspectedSimulationData(ids)._objects.size());

    auto parameters = _facade->getSimulationParameters();
    parameters.friction.baseValue = 0.25f;
    _facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    EXPECT_EQ(0.25f, _facade->getSimulationParameters().friction.baseValue);
    // Only the current parameters follow the update; the reference keeps its earlier value.
    EXPECT_NE(0.25f, _facade->getReferenceSimulationParameters().friction.baseValue);

    _facade->setRealTime(std::chrono::milliseconds(5000));
    _facade->runSimulation();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    _facade->pauseSimulation();
    // The real time runs on from the value set: 5000 ms plus a run of at least 20 ms.
    EXPECT_GE(_facade->getRealTime(), std::chrono::milliseconds(5020));

    _facade->closeSimulation();
    // Closing a second time must do no harm.
    _facade->closeSimulation();
    EXPECT_EQ(0, _facade->getCurrentTimestep());
    _facade->newSimulation(7, WorldSize, SimulationParameters());
    // The session id grows with each new simulation, not with closing, so the two closes above
    // leave it at 2 here.
    EXPECT_EQ(2, _facade->getSessionId());
    EXPECT_EQ(7, _facade->getCurrentTimestep());
}
