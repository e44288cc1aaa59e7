/*
 * Holds a world as plain values, so that persister code can be tested without a GPU engine behind
 * the facade. Reads copy from the world and changes replace parts of it, both under one mutex and
 * both appended to a call list that tests can inspect. Flags set by a test make chosen operations
 * throw in the middle of a request. Readers of the statistics history take a path of their own:
 * they count themselves in, wait on a condition variable while the gate is closed, and leave with
 * the history copied from the world.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Base/KivoException.h"
#include "Engine/Interface/SimulationFacade.h"

// A simulation facade that holds one world as values. The persister reads and replaces it through the
// operations below; every other operation is unexpected here and throws. A closed gate holds every reader
// of the statistics history until it is opened, so tests can keep requests running.
class FakeSimulationFacade : public _SimulationFacade
{
public:
    // Public, so a test can fill and inspect it directly. Such access bypasses the mutex and
    // therefore belongs to moments when no request is running. Closing the simulation puts a
    // default SimulationDesc here.
    SimulationDesc world;
    // Runs where the engine would give back its spare memory for a save, before the save writes again; says the bytes.
    std::function<uint64_t()> onSpareMemoryGivenBack = [] { return 0; };
    // So many reads of the content are refused for memory, as the engine refuses them, before one succeeds.
    std::atomic<int> refusedReads = 0;

    // Makes every operation that goes through read() throw, and getStatisticsHistory() as well.
    // Changes do not look at this flag, so a world can still be closed or replaced while reads
    // fail.
    void setFailing(bool value) { _failing = value; }
    // Makes newSimulation() throw before it writes anything, so the values of the former world are
    // still there afterwards.
    void setFailingAllocation(bool value) { _failingAllocation = value; }
    // As the engine, whose world's arrays or transfer arrays find no memory.
    void setFailingContentUpload(bool value) { _failingContentUpload = value; }
    // Affects getSimulationDataAndClose() alone; an ordinary getSimulationData() still succeeds.
    // That lets a test fail the read that closes the world and then see whether the world can
    // still be read.
    void setFailingClosingRead(bool value) { _failingClosingRead = value; }

    // Holds readers that arrive from now on. A reader that has already passed the gate is not
    // called back.
    void closeGate()
    {
        std::lock_guard lock(_mutex);
        _gateClosed = true;
    }
    // The flag changes under the mutex, so a reader cannot miss the wake-up between testing the
    // flag and going to sleep. The notification follows after the lock is released, so the woken
    // readers do not run straight into a held mutex.
    void openGate()
    {
        {
            std::lock_guard lock(_mutex);
            _gateClosed = false;
        }
        _condition.notify_all();
    }
    // Waits until `count` readers stand at the closed gate.
    void waitForWaitingReaders(int count)
    {
        std::unique_lock lock(_mutex);
        // Has no time limit: if fewer than `count` readers ever arrive, the test hangs here. Use
        // the overload with a timeout where the arrival itself is in question.
        _condition.wait(lock, [&] { return _numWaiting >= count; });
    }
    // Returns false if the time runs out with fewer than `count` readers waiting, and true as soon
    // as enough have arrived. It is also the way to show that an additional reader does not come.
    bool waitForWaitingReaders(int count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(_mutex);
        return _condition.wait_for(lock, timeout, [&] { return _numWaiting >= count; });
    }
    // The highest number of readers that were inside getStatisticsHistory() at the same moment.
    // With the gate closed this shows how many requests run in parallel. It is never reset during
    // the life of the facade.
    int getMaxWaiting() const
    {
        std::lock_guard lock(_mutex);
        return _maxWaiting;
    }
    // Returns a copy taken under the mutex, so a test can walk through it while workers go on
    // appending. The order is the order in which the calls obtained the mutex.
    std::vector<std::string> getCalls() const
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }

    // The getters pass only a reference to the field; the copy is made inside read() while the
    // mutex is held. Copying the field before the call would let a concurrent change slip in.
    uint64_t getCurrentTimestep() const override { return read("getCurrentTimestep", world._timestep); }
    std::chrono::milliseconds getRealTime() const override { return read("getRealTime", world._realTime); }
    void setRealTime(std::chrono::milliseconds value) override
    {
        change("setRealTime", [&] { world._realTime = value; });
    }
    IntVector2D getWorldSize() const override { return read("getWorldSize", world._worldSize); }
    SimulationParameters getSimulationParameters() const override { return read("getSimulationParameters", world._parameters); }
    ContentDesc getSimulationData() override
    {
        // With refusedReads = 2 the first two reads throw and the third returns the content. The
        // count goes down before the call is recorded, so a read that fails because of
        // setFailing() uses up one refusal too.
        if (refusedReads > 0) {
            --refusedReads;
            // The value 0 is a dummy; the call is made to record the read and to let setFailing()
            // take precedence over the memory shortage.
            read("getSimulationData", 0);
            throw CudaMemoryAllocationException(ReadMemoryShortageMessage);
        }
        return read("getSimulationData", world._content);
    }
    // The engine gives its memory back as it reads: a read that finds no memory leaves the world where it was.
    ContentDesc getSimulationDataAndClose() override
    {
        // The content is copied out first and the world is emptied in a second step, each under
        // its own lock. Both cannot share one lock, because read() and change() take the same
        // non-recursive mutex.
        auto result = read("getSimulationDataAndClose", world._content);
        // Thrown between the copy and the closing, so the world stays complete and the call list
        // shows the read without the closing entry.
        if (_failingClosingRead) {
            throw CudaMemoryAllocationException(ReadMemoryShortageMessage);
        }
        // Recorded under a name of its own, so that tests can tell this closing from a call of
        // closeSimulation().
        change("closed by the read", [&] { world = SimulationDesc(); });
        return result;
    }
    void setSimulationData(ContentDesc const& content) override
    {
        change("setSimulationData", [&] {
            // The check stands inside the change, so a refused upload appears in the call list
            // although the content remains as it was.
            if (_failingContentUpload) {
                throw CudaMemoryAllocationException("Not enough GPU memory for the test world.");
            }
            world._content = content;
        });
    }
    void setStatisticsHistory(StatisticsHistoryData const& data) override
    {
        // Writes to the world and not to _history; the next getStatisticsHistory() carries it
        // over.
        change("setStatisticsHistory", [&] { world._statistics = data; });
    }
    void closeSimulation() override
    {
        change("closeSimulation", [&] { world = SimulationDesc(); });
    }
    // Sets timestep, size and parameters only. Content, statistics and real time keep their former
    // values until their own setters are called or the world is closed, so a caller that skips
    // closing will find old data here.
    void newSimulation(uint64_t timestep, IntVector2D const& worldSize, SimulationParameters const& parameters) override
    {
        change("newSimulation", [&] {
            if (_failingAllocation) {
                throw CudaMemoryAllocationException("Not enough GPU memory for the test world.");
            }
            world._timestep = timestep;
            world._worldSize = worldSize;
            world._parameters = parameters;
        });
    }
    // Blocks the calling worker while the gate is closed, which is how tests keep requests in the
    // running state. Changes and other reads still get through meanwhile, because waiting on the
    // condition releases the mutex.
    StatisticsHistory& getStatisticsHistory() override
    {
        std::unique_lock lock(_mutex);
        _calls.emplace_back("getStatisticsHistory");
        // Counted even when the gate is open, so getMaxWaiting() is at least 1 after any call. The
        // count goes up before the wait and down after it, both under the mutex.
        ++_numWaiting;
        _maxWaiting = std::max(_maxWaiting, _numWaiting);
        // Wakes a test in waitForWaitingReaders(). Readers at the gate share this condition and
        // wake as well, but they test the gate again and go back to sleep.
        _condition.notify_all();
        _condition.wait(lock, [&] { return !_gateClosed; });
        --_numWaiting;
        // Tested after the gate, so a test can let requests pile up first and then decide that
        // they fail. The reader has already been counted out, so the exception leaves the count
        // correct.
        if (_failing) {
            throw KivoException("GPU worker thread is not reachable.");
        }
        // Refreshed on each successful call, since the interface wants a reference to a
        // StatisticsHistory while the world holds only its data.
        _history.data = world._statistics;
        return _history;
    }

    // Of the operations from here to the private part, only isWorldWaiting(),
    // runWithSpareMemoryGivenBack() and getStatisticsRawData() answer; the others throw and leave
    // no entry in the call list. If persister code begins to use one of them, give it a real body
    // through read() or change().
    uint32_t getSessionId() const override { throw unexpected("getSessionId"); }
    uint32_t getWorldId() const override { throw unexpected("getWorldId"); }
    std::shared_ptr<KeptWorld const> keepWorld() override { throw unexpected("keepWorld"); }
    void bringBack(std::shared_ptr<KeptWorld const> const& world) override { throw unexpected("bringBack"); }
    // Answers without a record, so asking does not disturb tests that compare the call list.
    bool isWorldWaiting() const override { return false; }
    void clear() override { throw unexpected("clear"); }
    bool testGeometryBufferInterop(GeometryBuffers const& geometryBuffers) override { throw unexpected("testGeometryBufferInterop"); }
    void tryUpdateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view) override { throw unexpected("tryUpdateGeometryBuffers"); }
    bool isSyncSimulationWithRendering() const override { throw unexpected("isSyncSimulationWithRendering"); }
    void setSyncSimulationWithRendering(bool value) override { throw unexpected("setSyncSimulationWithRendering"); }
    int getSyncSimulationWithRenderingRatio() const override { throw unexpected("getSyncSimulationWithRenderingRatio"); }
    void setSyncSimulationWithRenderingRatio(int value) override { throw unexpected("setSyncSimulationWithRenderingRatio"); }
    // Content enters this world as a whole through setSimulationData(); adding to it or working on
    // a selection is not modelled.
    void addAndSelectSimulationData(ContentDesc const& content) override { throw unexpected("addAndSelectSimulationData"); }
    void replaceSelectedObjects(ContentDesc const& content) override { throw unexpected("replaceSelectedObjects"); }
    ContentDesc getSelectedSimulationData(bool includeClusters) override { throw unexpected("getSelectedSimulationData"); }
    ContentDesc getInspectedSimulationData(std::vector<uint64_t> const& ids) override { throw unexpected("getInspectedSimulationData"); }
    void removeSelectedObjects(bool includeClusters) override { throw unexpected("removeSelectedObjects"); }
    void relaxSelectedObjects(bool includeClusters) override { throw unexpected("relaxSelectedObjects"); }
    void uniformVelocitiesForSelectedObjects(bool includeClusters) override { throw unexpected("uniformVelocitiesForSelectedObjects"); }
    void makeSticky(bool includeClusters) override { throw unexpected("makeSticky"); }
    void removeStickiness(bool includeClusters) override { throw unexpected("removeStickiness"); }
    void setStatic(bool value, bool includeClusters) override { throw unexpected("setStatic"); }
    void colorSelectedObjects(uint8_t color, bool includeClusters) override { throw unexpected("colorSelectedObjects"); }
    void reconnectSelectedObjects() override { throw unexpected("reconnectSelectedObjects"); }
    void connectSelectedObjects(bool includeClusters) override { throw unexpected("connectSelectedObjects"); }
    void cutConnections(RealVector2D const& from, RealVector2D const& to, bool onlySelected, bool includeClusters) override
    {
        throw unexpected("cutConnections");
    }
    void setDetached(bool value) override { throw unexpected("setDetached"); }
    void changeObject(ObjectEntityDesc const& entity) override { throw unexpected("changeObject"); }
    void changeEnergyParticle(EnergyDesc const& energy) override { throw unexpected("changeEnergyParticle"); }
    void changeSpawningPoint(SpawningPointDesc const& spawningPoint) override { throw unexpected("changeSpawningPoint"); }
    int injectGenomeToSelectedCreatures(GenomeDesc const& genome) override { throw unexpected("injectGenomeToSelectedCreatures"); }
    void setSelection(RealVector2D const& position, float radius) override { throw unexpected("setSelection"); }
    void switchSelection(RealVector2D const& position, float radius) override { throw unexpected("switchSelection"); }
    SelectionShallowData getSelectionShallowData() override { throw unexpected("getSelectionShallowData"); }
    void shallowUpdateSelectedObjects(ShallowUpdateSelectionData const& updateData) override { throw unexpected("shallowUpdateSelectedObjects"); }
    void setSelectionInArea(RealVector2D const& startPos, RealVector2D const& endPos) override { throw unexpected("setSelectionInArea"); }
    void removeSelection() override { throw unexpected("removeSelection"); }
    void updateSelection() override { throw unexpected("updateSelection"); }
    bool updateSelectionIfNecessary() override { throw unexpected("updateSelectionIfNecessary"); }
    void applyForce_async(RealVector2D const& startPos, RealVector2D const& endPos, RealVector2D const& force, float radius) override
    {
        throw unexpected("applyForce_async");
    }
    void calcTimesteps(uint64_t count) override { throw unexpected("calcTimesteps"); }
    uint64_t calcTimestepsUntil(uint64_t, std::function<bool()> const&) override { throw unexpected("calcTimestepsUntil"); }
    // Starting, pausing and asking for the running state all throw, so a request that touches the
    // run control shows up as a failure.
    void runSimulation() override { throw unexpected("runSimulation"); }
    void pauseSimulation() override { throw unexpected("pauseSimulation"); }
    void applyCataclysm(int power) override { throw unexpected("applyCataclysm"); }
    bool isSimulationRunning() const override { throw unexpected("isSimulationRunning"); }
    void rethrowWorkerException() override { throw unexpected("rethrowWorkerException"); }
    std::optional<uint64_t> getRunStoppedForMemory() override { throw unexpected("getRunStoppedForMemory"); }
    // Calls the hook first, then the work, and returns what the hook reported. If the work throws,
    // the number of bytes is lost and the exception passes on to the caller.
    uint64_t runWithSpareMemoryGivenBack(std::function<void()> const& work) override
    {
        {
            // The lock covers only the record. Hook and work run without it, because they may call
            // back into this facade, which would deadlock on a mutex that is still held.
            std::lock_guard lock(_mutex);
            _calls.emplace_back("runWithSpareMemoryGivenBack");
        }
        auto const bytes = onSpareMemoryGivenBack();
        work();
        return bytes;
    }
    // Among the facade operations only newSimulation() gives the world a chosen timestep, so
    // restoring one by this route counts as unexpected.
    void setCurrentTimestep(uint64_t value) override { throw unexpected("setCurrentTimestep"); }
    std::optional<int> getTpsRestriction() const override { throw unexpected("getTpsRestriction"); }
    void setTpsRestriction(std::optional<int> const& value) override { throw unexpected("setTpsRestriction"); }
    float getTps() const override { throw unexpected("getTps"); }
    SimulationParameters const& getReferenceSimulationParameters() const override { throw unexpected("getReferenceSimulationParameters"); }
    void setSimulationParameters(SimulationParameters const& parameters, SimulationParametersUpdateConfig updateConfig) override
    {
        throw unexpected("setSimulationParameters");
    }
    void setReferenceSimulationParameters(SimulationParameters const& parameters) override { throw unexpected("setReferenceSimulationParameters"); }
    std::string getGpuName() const override { throw unexpected("getGpuName"); }
    std::array<uint8_t, 16> getGpuIdentifier() const override { throw unexpected("getGpuIdentifier"); }
    void setDebugMode(bool value) override { throw unexpected("setDebugMode"); }
    // A flashback keeps the counts beside the content; this world has none.
    StatisticsRawData getStatisticsRawData() const override { return {}; }
    ContentDesc getPreviewData() override { throw unexpected("getPreviewData"); }
    void setPreviewData(ContentDesc const& content) override { throw unexpected("setPreviewData"); }
    void calcPreviewTimesteps(int count, bool detailedSimulation) override { throw unexpected("calcPreviewTimesteps"); }
    void calcPreviewTimestepsForDuration(std::chrono::milliseconds duration, bool detailedSimulation) override
    {
        throw unexpected("calcPreviewTimestepsForDuration");
    }
    uint64_t getPreviewTimestep() const override { throw unexpected("getPreviewTimestep"); }
    void setPreviewTimestep(uint64_t value) override { throw unexpected("setPreviewTimestep"); }
    void testOnly_mutate(uint64_t objectId) override { throw unexpected("testOnly_mutate"); }
    void testOnly_voidUnreachableNodes(uint64_t objectId) override { throw unexpected("testOnly_voidUnreachableNodes"); }
    void testOnly_removeUnreachableGenesFromRoot(uint64_t objectId) override { throw unexpected("testOnly_removeUnreachableGenesFromRoot"); }
    void testOnly_removeGeneCycles(uint64_t objectId) override { throw unexpected("testOnly_removeGeneCycles"); }
    void testOnly_limitGenesWithSeparation(uint64_t objectId) override { throw unexpected("testOnly_limitGenesWithSeparation"); }
    void testOnly_createConnection(uint64_t objectId1, uint64_t objectId2) override { throw unexpected("testOnly_createConnection"); }
    void testOnly_createConnectionWithAbsAngle(uint64_t objectId1, uint64_t objectId2, float distance, float angleOnObject1, float angleOnObject2) override
    {
        throw unexpected("testOnly_createConnectionWithAbsAngle");
    }
    void testOnly_cleanupAfterTimestep() override { throw unexpected("testOnly_cleanupAfterTimestep"); }
    void testOnly_cleanupAfterDataManipulation() override { throw unexpected("testOnly_cleanupAfterDataManipulation"); }
    void testOnly_resizeArrays(ArraySizesForGpuEntities const& sizes) override { throw unexpected("testOnly_resizeArrays"); }
    bool testOnly_isDataValid() override { throw unexpected("testOnly_isDataValid"); }
    void testOnly_calcTimestepWithValidityCheck() override { throw unexpected("testOnly_calcTimestepWithValidityCheck"); }
    void calcSinglePreviewTimestep(bool detailedSimulation) override { throw unexpected("calcSinglePreviewTimestep"); }
    void resetDeviceTOs() override { throw unexpected("resetDeviceTOs"); }
    void syncNumberGeneratorWithDevice() override { throw unexpected("syncNumberGeneratorWithDevice"); }

private:
    // Records the call before testing the failure flag, so failed reads are listed too. The return
    // value is copied before the lock guard is destroyed, which keeps it consistent with
    // concurrent changes.
    template <typename T>
    T read(std::string const& name, T const& value) const
    {
        std::lock_guard lock(_mutex);
        _calls.emplace_back(name);
        if (_failing) {
            throw KivoException("GPU worker thread is not reachable.");
        }
        return value;
    }
    // Runs `apply` with the mutex held, so it must not call another operation that locks, or it
    // would deadlock. The name is recorded first; if `apply` throws, the entry stays and the guard
    // releases the mutex.
    template <typename Change>
    void change(std::string const& name, Change const& apply)
    {
        std::lock_guard lock(_mutex);
        _calls.emplace_back(name);
        apply();
    }
    // Builds the exception and leaves the throw to the caller, so the compiler sees that a
    // function with a return value does not run off its end.
    static std::logic_error unexpected(std::string const& name) { return std::logic_error("unexpected call of " + name); }

    mutable std::mutex _mutex;  // guards everything below and the world
    // Serves two kinds of waiters, readers at the gate and tests counting readers, so it has to be
    // signalled with notify_all; notify_one could wake the wrong kind.
    std::condition_variable _condition;
    // Mutable because read() is const and still has to record its call.
    mutable std::vector<std::string> _calls;
    // The failure flags are atomic because tests set them without the mutex while workers may be
    // testing them.
    std::atomic<bool> _failing = false;
    std::atomic<bool> _failingAllocation = false;
    std::atomic<bool> _failingContentUpload = false;
    std::atomic<bool> _failingClosingRead = false;
    bool _gateClosed = false;
    int _numWaiting = 0;
    int _maxWaiting = 0;
    StatisticsHistory _history;
};
