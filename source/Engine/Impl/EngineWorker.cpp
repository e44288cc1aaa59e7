#include "EngineWorker.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "Base/KivoException.h"
#include "Engine/Impl/DescConverterService.h"
#include "Engine/Impl/GpuDeviceSelection.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    using Clock = std::chrono::steady_clock;

    // The error check resets the device after a fault: the world's device memory is gone, and a kernel on it
    // would touch freed memory.
    char const* const DeviceLostMessage = "The GPU failed and the world on it is lost. Create or load a simulation to go on.";

    template <typename Duration>
    int64_t elapsed(Clock::time_point since, Clock::time_point now)
    {
        return std::chrono::duration_cast<Duration>(now - since).count();
    }

    void checkUniqueIds(ContentDesc const& content, auto const& throwError)
    {
        if (!content.hasUniqueIds()) {
            throwError();
        }
    }

    ContentDesc convertAndDestroy(DataTO& dataTO)
    {
        ContentDesc result;
        try {
            result = DescConverterService::get().convertTOtoContentDesc(dataTO);
        } catch (...) {
            destroyDataTO(dataTO);
            throw;
        }
        destroyDataTO(dataTO);
        return result;
    }
}

AccessGuard::AccessGuard(EngineWorker& worker, std::optional<int> limitMs)
    : _worker(worker)
{
    selectDevice();
    worker._accessMutex.lock();
    if (worker._accessDepth > 0 && worker._accessHolder == std::this_thread::get_id()) {
        ++worker._accessDepth;
        return;
    }
    try {
        worker.throwIfErrorStored();
        if (!worker._gpuFacade) {
            throw std::runtime_error("No simulation exists.");
        }
        if (CudaErrorState::get()) {
            throw std::runtime_error(DeviceLostMessage);
        }
        auto const timeout = limitMs ? std::chrono::milliseconds(*limitMs) : worker._accessTimeout;
        auto const deadline = Clock::now() + timeout;
        std::unique_lock lock(worker._stateMutex);
        worker._accessState = EngineWorker::AccessState_Requested;
        worker._stateChanged.notify_all();
        auto const granted = worker._stateChanged.wait_until(
            lock, deadline, [&] { return worker._accessState == EngineWorker::AccessState_Granted || worker._workerEnded; });
        if (worker._accessState != EngineWorker::AccessState_Granted) {
            lock.unlock();
            worker.throwIfErrorStored();
            if (limitMs && !granted) {
                _timedOut = true;
                return;
            }
            throw std::runtime_error("GPU worker thread is not reachable.");
        }
    } catch (...) {
        {
            std::lock_guard lock(worker._stateMutex);
            worker._accessState = EngineWorker::AccessState_None;
        }
        worker._stateChanged.notify_all();
        worker._accessMutex.unlock();
        throw;
    }
    _outermost = true;
    worker._accessHolder = std::this_thread::get_id();
    worker._accessDepth = 1;
}

AccessGuard::~AccessGuard()
{
    if (_outermost || _timedOut) {
        _worker._accessDepth = 0;
        _worker._accessHolder = {};
        {
            std::lock_guard lock(_worker._stateMutex);
            _worker._accessState = EngineWorker::AccessState_None;
        }
        _worker._stateChanged.notify_all();
    } else {
        --_worker._accessDepth;
    }
    _worker._accessMutex.unlock();
}

EngineWorker::~EngineWorker() = default;

void EngineWorker::newSimulation(uint64_t timestep, SimulationSettings const& settings, std::optional<ArraySizesForGpuEntities> const& capacities)
{
    _accessState = AccessState_None;
    _workerEnded = false;
    {
        // A failed simulation must not keep the engine failing after it was replaced.
        std::lock_guard lock(_errorMutex);
        _exceptionMessage.reset();
        _memoryRanShort = false;
        _runStoppedForMemoryAt.reset();
    }
    _settings = settings;
    auto previousFacade = std::move(_gpuFacade);
    _gpuFacade = std::make_shared<_SimulationCudaFacade>(timestep, settings, capacities);
}

void EngineWorker::runThreadLoop()
{
    try {
        selectDevice();
        runLoopPasses();
    } catch (std::bad_alloc const&) {
        storeMemoryShortage("The main memory ran out while the GPU worker thread computed the world.");
    } catch (CudaMemoryAllocationException const& exception) {
        storeMemoryShortage(exception.what());
    } catch (KivoException const& exception) {
        storeError(std::string(exception.what()) + "\nCallstack:\n" + exception.getCallstack());
    } catch (std::exception const& exception) {
        storeError(exception.what());
    } catch (...) {
        storeError("An unknown exception occurred in the GPU worker thread.");
    }
    {
        std::lock_guard lock(_stateMutex);
        _workerEnded = true;
    }
    _stateChanged.notify_all();
}

void EngineWorker::runLoopPasses()
{
    while (!_exitRequested) {
        if (CudaErrorState::get()) {
            throw std::runtime_error(DeviceLostMessage);
        }
        if (!_syncSimulationWithRendering && _accessState == AccessState_None) {
            std::function<void()> hook;
            {
                std::lock_guard lock(_hookMutex);
                hook = _loopPassHook;
            }
            if (hook) {
                hook();
            }
            if (_isRunning && _timestepHolds == 0) {
                leaveCoresToRenderer(isWorldDrawn());
                calcRunningTimestep(false);
            } else {
                _tps = 0;
            }
            waitForTpsRestriction();
        }
        if (_accessState != AccessState_Granted) {
            processJobs();
        }
        grantPendingAccess();
        waitForWork();
    }
}

// A time step that finds no memory leaves the world as after the last whole step (the arrays grow all or none, a
// graph is recorded before it runs), so the run stops there and the world stays to be saved or edited. Only a
// device that was reset, as after a kernel that got no memory for its threads, has lost the world.
bool EngineWorker::calcRunningTimestep(bool updateStatistics)
{
    if (_timestepHolds != 0) {
        return false;
    }
    try {
        _gpuFacade->calcTimestep(1, updateStatistics);
        measureTps(1);
        return true;
    } catch (...) {
        if (!RunStoppedForMemory::keptTheWorld(std::current_exception())) {
            throw;
        }
    }
    stopRunForMemory();
    return false;
}

EngineWorker::TimestepHold::TimestepHold(EngineWorker& worker)
    : _worker(worker)
{
    ++_worker._timestepHolds;
}

EngineWorker::TimestepHold::~TimestepHold()
{
    --_worker._timestepHolds;
    _worker.signalStateChange();
}

// The world rests until a person or an agent acts: what only its time steps and edits use goes back at once, so that
// the program has room for what it is asked next (a save, a thread of the MCP server, a picture), and the next time
// step makes it again or stops once more. The stop is known before the run ends, so that whoever sees the run ended
// also sees when its last step was made.
void EngineWorker::stopRunForMemory()
{
    {
        std::lock_guard lock(_errorMutex);
        _runStoppedForMemoryAt = RunStop{.timestep = _gpuFacade->getCurrentTimestep(), .time = std::chrono::system_clock::now()};
    }
    _isRunning = false;
    _tps = 0;
    _gpuFacade->releaseSpareMemory();
}

// A window draws the world while its frames ask for geometry; half a second covers a frame rate of two.
bool EngineWorker::isWorldDrawn() const
{
    auto const lastRequest = Clock::time_point(Clock::duration(_lastGeometryRequestTicks.load()));
    return _lastGeometryRequestTicks.load() != 0 && Clock::now() - lastRequest < std::chrono::milliseconds(500);
}

// On a machine without a GPU the window's rasterizer runs on the same cores as the GPU runtime's workers, and
// a free-running engine on all of them halves the frame rate. Half the workers leave the rasterizer enough
// cores while they cost the engine less than half its speed: the engine's kernels scale below linearly
// with the workers. In sync mode the frames and the time steps take turns, and the steps get every worker.
void EngineWorker::leaveCoresToRenderer(bool leave)
{
    if (leave == _coresLeftToRenderer) {
        return;
    }
    _coresLeftToRenderer = leave;
    auto const numWorkers = GpuRuntime::getNumWorkerThreads();
    GpuRuntime::setWorkerLimit(leave ? (numWorkers + 1) / 2 : numWorkers);
}

void EngineWorker::requestExit()
{
    _exitRequested = true;
    signalStateChange();
}

void EngineWorker::resetAfterThreadEnd()
{
    _isRunning = false;
    _exitRequested = false;
    _gpuFacade.reset();
}

ContentDesc EngineWorker::getSimulationData(IntVector2D const& upperLeft, IntVector2D const& lowerRight)
{
    DataTO dataTO;
    {
        AccessGuard guard(*this);
        dataTO = _gpuFacade->getSimulationData(upperLeft, lowerRight);
    }
    return convertAndDestroy(dataTO);
}

DataTO EngineWorker::getSimulationDataBeforeClosing(IntVector2D const& upperLeft, IntVector2D const& lowerRight)
{
    AccessGuard guard(*this);
    _isRunning = false;
    return _gpuFacade->getSimulationDataBeforeDestruction(upperLeft, lowerRight);
}

ContentDesc EngineWorker::getSelectedSimulationData(bool includeClusters)
{
    AccessGuard guard(*this);
    return DescConverterService::get().convertTOtoContentDesc(_gpuFacade->getSelectedSimulationData(includeClusters));
}

ContentDesc EngineWorker::getInspectedSimulationData(std::vector<uint64_t> const& ids)
{
    InspectedEntityIds inspectedIds;
    for (int i = 0; i < MAX_INSPECTED_ENTITIES; ++i) {
        inspectedIds.values[i] = i < static_cast<int>(ids.size()) ? ids[i] : ~0ull;
    }
    AccessGuard guard(*this);
    return DescConverterService::get().convertTOtoContentDesc(_gpuFacade->getInspectedSimulationData(inspectedIds));
}

void EngineWorker::setSimulationData(ContentDesc const& content)
{
    checkUniqueIds(content, [] { throw KivoException("Object ids are not unique."); });
    AccessGuard guard(*this);
    _gpuFacade->setSimulationData(DescConverterService::get().convertContentDescToTO(content));
}

void EngineWorker::addAndSelectSimulationData(ContentDesc const& content)
{
    AccessGuard guard(*this);
    _gpuFacade->addAndSelectSimulationData(DescConverterService::get().convertContentDescToTO(content));
}

void EngineWorker::changeObject(ObjectEntityDesc const& entity)
{
    AccessGuard guard(*this);
    _gpuFacade->changeSimulationData(DescConverterService::get().convertObjectToTO(entity));
}

void EngineWorker::changeEnergyParticle(EnergyDesc const& energy)
{
    AccessGuard guard(*this);
    _gpuFacade->changeSimulationData(DescConverterService::get().convertEnergyParticleToTO(energy));
}

void EngineWorker::changeSpawningPoint(SpawningPointDesc const& spawningPoint)
{
    AccessGuard guard(*this);
    _gpuFacade->changeSimulationData(DescConverterService::get().convertSpawningPointToTO(spawningPoint));
}

int EngineWorker::injectGenomeToSelectedCreatures(GenomeDesc const& genome)
{
    AccessGuard guard(*this);
    return _gpuFacade->injectGenome(DescConverterService::get().convertGenomeToTO(genome));
}

ContentDesc EngineWorker::getPreviewData()
{
    AccessGuard guard(*this);
    auto dataTO = _gpuFacade->getPreviewData();
    return convertAndDestroy(dataTO);
}

void EngineWorker::setPreviewData(ContentDesc const& content)
{
    checkUniqueIds(content, [] { throw std::runtime_error("Cell ids are not unique."); });
    AccessGuard guard(*this);
    auto dataTO = DescConverterService::get().convertContentDescToTO(content);
    for (uint64_t i = 0; i < *dataTO.numObjects; ++i) {
        if (dataTO.objects[i].objectType == ObjectType_Cell) {
            dataTO.objects[i].typeData.cell.lastUpdate = 0;
        }
    }
    _gpuFacade->setPreviewData(dataTO);
}

uint64_t EngineWorker::calcTimesteps(uint64_t count, std::function<bool()> const& isStopRequested)
{
    AccessGuard guard(*this);
    uint64_t computed = 0;
    try {
        computed = _gpuFacade->calcTimestep(count, true, isStopRequested);
    } catch (...) {
        if (!RunStoppedForMemory::keptTheWorld(std::current_exception())) {
            throw;
        }
        // A run that a caller drives, as a video recording does, stops as the worker's own run would.
        if (_isRunning) {
            stopRunForMemory();
        } else {
            _gpuFacade->releaseSpareMemory();
        }
        // The caller shows this to a person: the runtime's own text names its error code, not what is kept.
        throw CudaMemoryAllocationException(RunStoppedForMemory::describe(_gpuFacade->getCurrentTimestep()));
    }
    if (_isRunning) {
        measureTps(computed);
    } else {
        _tps = 0;
    }
    return computed;
}

void EngineWorker::tryUpdateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view)
{
    _lastGeometryRequestTicks = Clock::now().time_since_epoch().count();
    AccessGuard guard(*this, 500);
    if (guard.isTimedOut()) {
        return;
    }
    _gpuFacade->updateGeometryBuffers(geometryBuffers, view);
    if (_syncSimulationWithRendering && _isRunning) {
        leaveCoresToRenderer(false);
        for (int i = 0; i < _syncSimulationWithRenderingRatio && calcRunningTimestep(true); ++i) {
            waitForTpsRestriction();
        }
    }
}

void EngineWorker::applyForce_async(RealVector2D const& startPos, RealVector2D const& endPos, RealVector2D const& force, float radius)
{
    {
        std::lock_guard lock(_jobMutex);
        _applyForceJobs.push_back(ApplyForceData{{startPos.x, startPos.y}, {endPos.x, endPos.y}, {force.x, force.y}, radius});
    }
    signalStateChange();
}

void EngineWorker::runSimulation()
{
    {
        std::lock_guard lock(_errorMutex);
        _runStoppedForMemoryAt.reset();
    }
    _isRunning = true;
    signalStateChange();
}

// A run counts the world for its statistics every tenth time step: a paused world is counted at the step it stopped
// at, so that what it shows is the world as it stays.
void EngineWorker::pauseSimulation()
{
    AccessGuard guard(*this);
    auto const wasRunning = _isRunning.load();
    _isRunning = false;
    _tps = 0;
    if (!wasRunning || !_gpuFacade) {
        return;
    }
    try {
        _gpuFacade->refreshStatisticsRawData();
    } catch (std::exception const&) {
        // A device that failed here is told by the worker's next pass and by every later access; the pause stands.
    }
}

void EngineWorker::throwIfErrorStored()
{
    std::lock_guard lock(_errorMutex);
    if (_memoryRanShort) {
        throw CudaMemoryAllocationException(_exceptionMessage.value_or(""));
    }
    if (_exceptionMessage) {
        throw std::runtime_error(*_exceptionMessage);
    }
}

std::optional<EngineWorker::RunStop> EngineWorker::getRunStoppedForMemory() const
{
    std::lock_guard lock(_errorMutex);
    return _runStoppedForMemoryAt;
}

void EngineWorker::setSyncSimulationWithRendering(bool value)
{
    _syncSimulationWithRendering = value;
    signalStateChange();
}

void EngineWorker::setTpsRestriction(int value)
{
    _tpsRestriction = value;
    signalStateChange();
}

void EngineWorker::testOnly_setLoopPassHook(std::function<void()> const& hook)
{
    std::lock_guard lock(_hookMutex);
    _loopPassHook = hook;
}

void EngineWorker::measureTps(uint64_t numTimesteps)
{
    auto const now = Clock::now();
    if (!_measurementStart) {
        _measurementStart = now;
    } else if (auto const elapsedMs = elapsed<std::chrono::milliseconds>(*_measurementStart, now); elapsedMs >= 200) {
        _measurementStart = now;
        _tps = static_cast<float>(_timestepsSinceMeasurement) * 1000.0f / static_cast<float>(elapsedMs);
        _timestepsSinceMeasurement = 0;
    }
    _timestepsSinceMeasurement += numTimesteps;
}

void EngineWorker::waitForTpsRestriction()
{
    auto const restriction = _tpsRestriction.load();
    if (_lastTimestepEnd && restriction > 0 && _isRunning) {
        auto carried = _carriedTimeUs.value_or(0) + elapsed<std::chrono::microseconds>(*_lastTimestepEnd, Clock::now());
        int64_t const period = 1000000 / restriction;
        if (carried < period) {
            waitUntil(Clock::now() + std::chrono::microseconds(period - carried));
        }
        _carriedTimeUs = std::clamp<int64_t>(carried - period, 0, period);
    }
    _lastTimestepEnd = Clock::now();
}

// Grants access requested during the wait, so the caller's GPU work overlaps the rest of the wait.
void EngineWorker::waitUntil(Clock::time_point deadline)
{
    std::unique_lock lock(_stateMutex);
    while (Clock::now() < deadline && !_exitRequested) {
        if (_accessState == AccessState_Requested) {
            _accessState = AccessState_Granted;
            _stateChanged.notify_all();
        }
        _stateChanged.wait_until(lock, deadline, [&] { return _accessState == AccessState_Requested || _exitRequested; });
    }
}

void EngineWorker::processJobs()
{
    std::lock_guard lock(_jobMutex);
    for (auto const& job : _applyForceJobs) {
        _gpuFacade->applyForce(job);
    }
    _applyForceJobs.clear();
}

void EngineWorker::grantPendingAccess()
{
    std::lock_guard lock(_stateMutex);
    if (_accessState == AccessState_Requested) {
        _accessState = AccessState_Granted;
        _stateChanged.notify_all();
    }
}

// Blocks while the loop has nothing to do: paused or in sync mode without requests or jobs, or while a
// guard holder uses the GPU.
void EngineWorker::waitForWork()
{
    std::unique_lock lock(_stateMutex);
    _stateChanged.wait(lock, [&] {
        if (_exitRequested || _accessState == AccessState_Requested) {
            return true;
        }
        if (_accessState == AccessState_Granted) {
            return false;
        }
        if (_isRunning && !_syncSimulationWithRendering && _timestepHolds == 0) {
            return true;
        }
        std::lock_guard jobLock(_jobMutex);
        return !_applyForceJobs.empty();
    });
}

void EngineWorker::signalStateChange()
{
    {
        std::lock_guard lock(_stateMutex);
    }
    _stateChanged.notify_all();
}

void EngineWorker::storeError(std::string const& message)
{
    std::lock_guard lock(_errorMutex);
    _exceptionMessage = message;
}

// Kept even when the message finds no memory: the next caller learns that the memory ran short.
void EngineWorker::storeMemoryShortage(char const* message) noexcept
{
    std::lock_guard lock(_errorMutex);
    _memoryRanShort = true;
    try {
        _exceptionMessage = message;
    } catch (std::bad_alloc const&) {
    }
}
