#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/EntityDesc.h"
#include "Engine/Impl/SimulationCudaFacade.h"
#include "Engine/Impl/SimulationSettings.h"
#include "Engine/Interface/GeometryBuffers.h"

class EngineWorker;

// GPU access for the scope of one guarded operation: raises a request and waits until the worker thread
// grants it at a safe point. Guards nest on the thread that holds access.
class AccessGuard
{
public:
    // Without a limit the guard throws "GPU worker thread is not reachable." after the access timeout;
    // with one it gives up silently and reports isTimedOut.
    explicit AccessGuard(EngineWorker& worker, std::optional<int> limitMs = std::nullopt);
    ~AccessGuard();
    AccessGuard(AccessGuard const&) = delete;
    AccessGuard& operator=(AccessGuard const&) = delete;

    bool isTimedOut() const { return _timedOut; }

private:
    EngineWorker& _worker;
    bool _timedOut = false;
    bool _outermost = false;
};

// Owns the GPU facade of the current simulation and runs its worker thread. The worker computes time steps
// while running, honours the speed limit, runs queued apply-force jobs and hands the GPU to guard holders.
//
// The GPU is used by one thread at a time: the worker thread while _accessState is 0 or 1, the guard holder
// while it is 2. Every change of the state, the running, sync and exit flags and the job queue is signalled
// through _stateChanged under _stateMutex, and both sides block on it instead of polling, so an idle or
// throttled worker takes no core from the GPU runtime's kernel workers.
class EngineWorker
{
public:
    static constexpr std::chrono::milliseconds DefaultAccessTimeout{7000};

    ~EngineWorker();

    // With capacities, the world's arrays are made at those, for a kept content.
    void newSimulation(uint64_t timestep, SimulationSettings const& settings, std::optional<ArraySizesForGpuEntities> const& capacities = std::nullopt);
    void runThreadLoop();
    void requestExit();
    void resetAfterThreadEnd();

    SimulationCudaFacade const& getGpuFacade() const { return _gpuFacade; }

    ContentDesc getSimulationData(IntVector2D const& upperLeft, IntVector2D const& lowerRight);
    // Host transfer objects owned by the caller (destroyDataTO), read as the last thing before the simulation is
    // closed: the run stops, and the memory that only time steps and edits use is given back before the read.
    DataTO getSimulationDataBeforeClosing(IntVector2D const& upperLeft, IntVector2D const& lowerRight);
    ContentDesc getSelectedSimulationData(bool includeClusters);
    ContentDesc getInspectedSimulationData(std::vector<uint64_t> const& ids);
    void setSimulationData(ContentDesc const& content);
    void addAndSelectSimulationData(ContentDesc const& content);
    void changeObject(ObjectEntityDesc const& entity);
    void changeEnergyParticle(EnergyDesc const& energy);
    void changeSpawningPoint(SpawningPointDesc const& spawningPoint);
    int injectGenomeToSelectedCreatures(GenomeDesc const& genome);
    ContentDesc getPreviewData();
    void setPreviewData(ContentDesc const& content);

    // Returns the number of time steps computed: fewer than `count` when `isStopRequested` (may be empty) said so.
    // A time step that finds no memory throws with the world kept as after the last whole step; a running
    // simulation stops then, as getRunStoppedForMemory tells.
    uint64_t calcTimesteps(uint64_t count, std::function<bool()> const& isStopRequested);
    void tryUpdateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view);
    void applyForce_async(RealVector2D const& startPos, RealVector2D const& endPos, RealVector2D const& force, float radius);
    void runSimulation();
    void pauseSimulation();

    // While one is held, a running world makes no time step: a save writes in the room that the engine gave back.
    class TimestepHold
    {
    public:
        explicit TimestepHold(EngineWorker& worker);
        ~TimestepHold();
        TimestepHold(TimestepHold const&) = delete;
        TimestepHold& operator=(TimestepHold const&) = delete;

    private:
        EngineWorker& _worker;
    };

    void throwIfErrorStored();
    struct RunStop
    {
        uint64_t timestep = 0;  // of the world kept, the last whole step
        std::chrono::system_clock::time_point time;
    };
    // Where and when the running simulation stopped because a time step found no memory; until it runs again.
    std::optional<RunStop> getRunStoppedForMemory() const;

    bool isSyncSimulationWithRendering() const { return _syncSimulationWithRendering; }
    void setSyncSimulationWithRendering(bool value);
    int getSyncSimulationWithRenderingRatio() const { return _syncSimulationWithRenderingRatio; }
    void setSyncSimulationWithRenderingRatio(int value) { _syncSimulationWithRenderingRatio = value; }
    bool isSimulationRunning() const { return _isRunning; }
    int getTpsRestriction() const { return _tpsRestriction; }
    void setTpsRestriction(int value);
    float getTps() const { return _tps; }

    // Runs on the worker thread at the start of every pass in which it may use the GPU.
    void testOnly_setLoopPassHook(std::function<void()> const& hook);
    void testOnly_setAccessTimeout(std::chrono::milliseconds timeout) { _accessTimeout = timeout; }

private:
    friend class AccessGuard;

    enum AccessState : int32_t
    {
        AccessState_None = 0,
        AccessState_Requested = 1,
        AccessState_Granted = 2,
    };

    void runLoopPasses();
    bool calcRunningTimestep(bool updateStatistics);
    void stopRunForMemory();
    bool isWorldDrawn() const;
    void leaveCoresToRenderer(bool leave);
    void measureTps(uint64_t numTimesteps);
    void waitForTpsRestriction();
    void waitUntil(std::chrono::steady_clock::time_point deadline);
    void processJobs();
    void grantPendingAccess();
    void waitForWork();
    void signalStateChange();
    void storeError(std::string const& message);
    void storeMemoryShortage(char const* message) noexcept;

    SimulationCudaFacade _gpuFacade;
    SimulationSettings _settings{.worldSize = {}, .simulationParameters = {}, .gpuSettings = {16384, 1}};
    std::atomic<bool> _syncSimulationWithRendering = false;
    std::atomic<int32_t> _syncSimulationWithRenderingRatio = 2;
    std::atomic<int32_t> _accessState = AccessState_None;
    std::atomic<bool> _isRunning = false;
    std::atomic<int32_t> _timestepHolds = 0;
    std::atomic<bool> _exitRequested = false;

    mutable std::mutex _errorMutex;
    std::optional<std::string> _exceptionMessage;
    bool _memoryRanShort = false;                   // the stored error is a lack of memory; under _errorMutex
    std::optional<RunStop> _runStoppedForMemoryAt;  // under _errorMutex

    std::recursive_mutex _accessMutex;
    std::thread::id _accessHolder;  // written and read only under _accessMutex
    int _accessDepth = 0;           // nesting of guards of the holder; under _accessMutex

    std::mutex _jobMutex;
    std::vector<ApplyForceData> _applyForceJobs;

    std::atomic<int32_t> _tpsRestriction = 0;
    std::atomic<float> _tps = 0;
    uint64_t _timestepsSinceMeasurement = 0;
    std::optional<std::chrono::steady_clock::time_point> _measurementStart;
    std::optional<std::chrono::steady_clock::time_point> _lastTimestepEnd;
    std::optional<int64_t> _carriedTimeUs;

    std::mutex _stateMutex;
    std::condition_variable _stateChanged;
    std::atomic<bool> _workerEnded = false;

    // When a renderer last asked for geometry (steady-clock ticks, 0 before the first), written by its thread.
    std::atomic<int64_t> _lastGeometryRequestTicks = 0;
    bool _coresLeftToRenderer = false;  // changed only by the thread that uses the GPU

    std::chrono::milliseconds _accessTimeout = DefaultAccessTimeout;
    std::mutex _hookMutex;
    std::function<void()> _loopPassHook;
};
