/*
 * Puts the engine's public interface on top of a worker that owns the GPU facade and a thread that
 * runs its loop. A world is either live on the device, or waiting in host memory as a KeptWorld
 * after a failed bring-back, or absent. Reads of a waiting world are largely answered from its
 * host copy, while calls that need the device bring it back first. Starting a world closes the
 * previous one, and closing ends and joins the thread before the worker's state is reset. Calls
 * that alter the world set _changed, which updateSelectionIfNecessary consumes to refresh the
 * selection once.
 */
#include "SimulationFacadeImpl.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Base/KernelTracer.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/NumberGenerator.h"
#include "Base/Resources.h"
#include "Data/Parameters/ParametersValidationService.h"
#include "Engine/Impl/DescConverterService.h"
#include "Engine/Impl/KeptWorldContent.h"
#include "Engine/Interface/WorldWaitingException.h"
#include "GpuRuntime/CudaErrorState.h"

namespace
{
    // A read of the whole world reaches past its edges, so that nothing on them is left out.
    constexpr IntVector2D WholeWorldUpperLeft{-10, -10};
    // For a world of 1000 x 500 the read covers (-10, -10) to (1010, 510).
    IntVector2D getWholeWorldLowerRight(IntVector2D const& worldSize)
    {
        return {worldSize.x + 10, worldSize.y + 10};
    }

    // A block read from the device names the spawning point of a seed by its id, as a description does; a block that is
    // written to the device names it by its place in the block, as one built from a description does.
    void linkSeedsToTheirSpawningPoints(DataTO& transferObjects)
    {
        // With spawning points of ids 7 and 9 at places 0 and 1, a constructor that names id 9
        // gets index 1, and one that names id 4 gets TO_VALUE_NOT_SET.
        std::unordered_map<uint64_t, uint64_t> indexById;
        for (uint64_t index = 0; index < *transferObjects.numSpawningPoints; ++index) {
            // If an id occurs twice, the first place is kept, since try_emplace leaves an existing
            // entry alone.
            indexById.try_emplace(transferObjects.spawningPoints[index].id, index);
        }
        for (uint64_t index = 0; index < *transferObjects.numObjects; ++index) {
            auto& object = transferObjects.objects[index];
            // The object type is tested first because the cell data may be read for cells only; a
            // cell without a constructor has no link to set.
            if (object.objectType != ObjectType_Cell || !object.typeData.cell.hasConstructor) {
                continue;
            }
            auto& constructor = object.typeData.cell.constructor;
            auto const found = indexById.find(constructor.spawningPointId);
            constructor.spawningPointIndex = found != indexById.end() ? found->second : TO_VALUE_NOT_SET;
        }
    }
}

_SimulationFacadeImpl::~_SimulationFacadeImpl()
{
    // Without a joinable thread this only drops a waiting world, so a facade that never started a
    // simulation is destroyed without waiting for anything.
    closeSimulation();
}

void _SimulationFacadeImpl::newSimulation(uint64_t timestep, IntVector2D const& worldSize, SimulationParameters const& parameters)
{
    // Without capacities the world's arrays start at their initial sizes; only bringBack passes
    // the sizes of an earlier world.
    startSimulation(timestep, worldSize, parameters, std::nullopt);
}

void _SimulationFacadeImpl::startSimulation(
    uint64_t timestep,
    IntVector2D const& worldSize,
    SimulationParameters const& parameters,
    std::optional<ArraySizesForGpuEntities> const& capacities)
{
    // A still running worker thread would be destroyed while joinable, which ends the process.
    closeSimulation();
    // The world and its preview world are gone from here on, also when the new one cannot be made.
    ++_sessionId;
    // setSimulationData and clear raise this id without _sessionId: they exchange the content
    // inside a running session, while a start exchanges both.
    ++_worldId;
    _worldSize = worldSize;
    _settings.worldSize = worldSize;
    _settings.simulationParameters = parameters;
    // Clamping comes before the worker receives the settings, so the parameters in force can
    // differ from those passed in.
    ParametersValidationService::get().clampToSpec(worldSize, _settings.simulationParameters);
    // The id counters start over with the new world; raiseIdCountersPastDevice lifts them again
    // before content with new ids is added.
    NumberGenerator::get().setIds({});
    // The world is made before the thread starts, so the loop finds it in place, and a failure
    // here leaves no thread behind.
    _worker.newSimulation(timestep, _settings, capacities);
    if (!_thread.start([this] { _worker.runThreadLoop(); })) {
        // closeSimulation returns early when no thread is joinable and would never release this
        // world, so it has to be given up here.
        _worker.resetAfterThreadEnd();
        std::string const subject = "the engine";
        throw NoThreadException("The world could not be created: " + WorkerThread::describeNoThread(subject) + ".", subject);
    }
    {
        std::lock_guard lock(_realTimeMutex);
        _realTime = std::chrono::milliseconds(0);
        // An empty start time means that the clock stands still; without the reset, the new world
        // would go on with the clock of a previous running one.
        _realTimeStart.reset();
    }
    _changed = true;
}

ContentDesc _SimulationFacadeImpl::getSimulationData()
{
    // The local pointer keeps the waiting world alive during the conversion, even if another
    // thread closes the simulation meanwhile.
    if (auto const waiting = getWaitingWorld()) {
        return readWaitingWorld(*waiting);
    }
    return read([&] { return _worker.getSimulationData(WholeWorldUpperLeft, getWholeWorldLowerRight(_worldSize)); });
}

// A read that finds no memory leaves the world as it was, paused: its next time step or edit makes again what the
// read gave back. Once the simulation is closed, the transfer objects hold the world alone.
ContentDesc _SimulationFacadeImpl::getSimulationDataAndClose()
{
    if (auto const waiting = getWaitingWorld()) {
        // The conversion comes before the closing, so a read that fails here leaves the world
        // waiting and nothing is lost.
        auto result = readWaitingWorld(*waiting);
        closeSimulation();
        return result;
    }
    // From here on the transfer objects belong to this method, and each path below has to destroy
    // them exactly once.
    auto dataTO = refusingShortage(
        "a read", ReadMemoryShortageMessage, [&] { return _worker.getSimulationDataBeforeClosing(WholeWorldUpperLeft, getWholeWorldLowerRight(_worldSize)); });
    ContentDesc result;
    try {
        // Closing before converting gives the engine's memory back first, so the description can
        // be built in the room that the world took.
        closeSimulation();
        result = DescConverterService::get().convertTOtoContentDesc(dataTO);
    } catch (std::bad_alloc const&) {
        destroyDataTO(dataTO);
        // At this point the world is gone from the device and its transfer objects are destroyed,
        // so the caller gets a different exception than for a refused read, after which the world
        // still exists.
        throw ClosedWorldLostException();
    } catch (...) {
        destroyDataTO(dataTO);
        throw;
    }
    destroyDataTO(dataTO);
    return result;
}

void _SimulationFacadeImpl::setSimulationData(ContentDesc const& content)
{
    // The worker takes the description itself, so the facade handed to the callback is not used.
    edited([&](auto&) { _worker.setSimulationData(content); });
    ++_worldId;
    _changed = true;
}

// The content stays in its transfer objects, the form in which it goes back to the device: no description of it is made,
// which would take more memory than they do, both while it is kept and when it comes back.
std::shared_ptr<KeptWorld const> _SimulationFacadeImpl::keepWorld()
{
    if (auto waiting = getWaitingWorld()) {
        // The waiting world is already in its kept form and is shared rather than copied; it is
        // const, so no holder can alter it for the others.
        return waiting;
    }
    auto result = std::make_shared<KeptWorld>();
    result->content = read([&] {
        return guarded([&](auto& gpu) {
            // Capacities and content are taken in the same access, so they belong together:
            // setKeptContent puts the content back without growing the arrays and relies on them
            // being large enough.
            auto const capacities = gpu.getArrayCapacities();
            auto transferObjects = gpu.getSimulationData(WholeWorldUpperLeft, getWholeWorldLowerRight(_worldSize));
            // This step stands in for the way through a description, which would otherwise turn
            // the ids into places; without it the seeds would lose their spawning points on the
            // way back.
            linkSeedsToTheirSpawningPoints(transferObjects);
            try {
                return std::make_shared<KeptWorldContent const>(transferObjects, capacities);
            } catch (...) {
                // Until the content object exists nothing else frees the transfer objects, so a
                // failed allocation has to do it here.
                destroyDataTO(transferObjects);
                throw;
            }
        });
    });
    result->timestep = getCurrentTimestep();
    result->realTime = getRealTime();
    result->worldSize = getWorldSize();
    result->parameters = getSimulationParameters();
    // A copy is needed because the history lives in the GPU facade and goes with it when the world
    // is closed.
    result->statistics = getStatisticsHistory().getCopy();
    result->statisticsRawData = getStatisticsRawData();
    result->running = isSimulationRunning();
    return result;
}

// The engine's own calls: this thread holds the bring-back, and the world is not waiting for it meanwhile.
void _SimulationFacadeImpl::bringBack(std::shared_ptr<KeptWorld const> const& world)
{
    // The same thread locks this mutex repeatedly: bringBackWaitingWorld already holds it when it
    // calls here, and runSimulation below takes it once more through bringBackWaitingWorld. It
    // must therefore stay a mutex that its owner may lock again.
    std::lock_guard bringBackLock(_bringBackMutex);
    // Content of another kind makes the cast throw std::bad_cast, before anything has been closed.
    auto const& content = dynamic_cast<KeptWorldContent const&>(*world->content);
    try {
        // This closes the simulation first, which resets _waitingWorld. The caller must therefore
        // pass a pointer of its own and not a reference to that member, or the world would vanish
        // while it is being read.
        startSimulation(world->timestep, world->worldSize, world->parameters, content.getCapacities());
        // The worker thread already runs, so access is needed for direct calls to the facade. On
        // an exception the guard is released before the handler below joins that thread.
        AccessGuard guard(_worker);
        _worker.getGpuFacade()->setKeptContent(content.getTransferObjects());
        _worker.getGpuFacade()->setStatisticsHistory(world->statistics);
    } catch (...) {
        // The order matters: closeSimulation clears _waitingWorld, so the world can be put back as
        // waiting only afterwards.
        closeSimulation();
        holdWaiting(world);
        throw;
    }
    // startSimulation set the clock to zero; the kept time has to be in place before runSimulation
    // starts counting on top of it.
    setRealTime(world->realTime);
    if (world->running) {
        runSimulation();
    }
}

std::shared_ptr<KeptWorld const> _SimulationFacadeImpl::getWaitingWorld() const
{
    std::lock_guard lock(_waitingWorldMutex);
    return _waitingWorld;
}

// Nothing of the failed world stays: what the waiting one tells is its own.
void _SimulationFacadeImpl::holdWaiting(std::shared_ptr<KeptWorld const> const& world)
{
    // The failed start may have left clamped parameters in the settings, so they are taken from
    // the kept world again.
    _worldSize = world->worldSize;
    _settings.worldSize = world->worldSize;
    _settings.simulationParameters = world->parameters;
    {
        std::lock_guard lock(_realTimeMutex);
        _realTime = world->realTime;
        _realTimeStart.reset();
    }
    {
        std::lock_guard lock(_waitingStatistics.mutex);
        try {
            _waitingStatistics.data = world->statistics;
        } catch (std::bad_alloc const&) {
            // Memory is short when this runs, and a history that cannot be copied must not keep
            // the world from being held. Only the copy shown while waiting is empty then; the kept
            // world still has its own history for the next bring-back.
            _waitingStatistics.data = {};
        }
    }
    std::lock_guard lock(_waitingWorldMutex);
    // The pointer is set last, so a thread that sees a waiting world also finds its size, real
    // time and statistics in place.
    _waitingWorld = world;
}

void _SimulationFacadeImpl::bringBackWaitingWorld()
{
    std::lock_guard bringBackLock(_bringBackMutex);
    // The check is made under the lock: another thread may have brought the world back while this
    // one waited for the mutex, and a second bring-back would throw away its progress.
    auto const waiting = getWaitingWorld();
    if (!waiting) {
        return;
    }
    try {
        bringBack(waiting);
    } catch (...) {
        // bringBack has put the world back as waiting in either case. A shortage is reported as
        // such, so that the caller knows a later try may succeed; other errors pass through
        // unchanged.
        if (isMemoryShortage(std::current_exception())) {
            throw WorldWaitingException(WaitingWorldMessage);
        }
        throw;
    }
}

ContentDesc _SimulationFacadeImpl::readWaitingWorld(KeptWorld const& world) const
{
    auto const& content = dynamic_cast<KeptWorldContent const&>(*world.content);
    // Only host memory is read, so this works without a world on the device, but the description
    // itself can still find no room.
    return refusingShortage(
        "a read", ReadMemoryShortageMessage, [&] { return DescConverterService::get().convertTOtoContentDesc(content.getTransferObjects()); });
}

void _SimulationFacadeImpl::clear()
{
    guarded([](auto& gpu) { gpu.clear(); });
    // An emptied world counts as a new one, as after setSimulationData, although the session goes
    // on.
    ++_worldId;
    _changed = true;
}

// The renderer asks at start-up, before any world exists.
bool _SimulationFacadeImpl::testGeometryBufferInterop(GeometryBuffers const& geometryBuffers)
{
    return _SimulationCudaFacade::testGeometryBufferInterop(geometryBuffers);
}

// A world that waits for room is not drawn until it is back; the frame goes on without it. The frames try to bring it
// back every few seconds only: each try takes all the room for a moment, which the window's own drawing needs too.
void _SimulationFacadeImpl::tryUpdateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view)
{
    if (getWaitingWorld()) {
        auto const now = std::chrono::steady_clock::now();
        if (now < _nextBringBackForDrawing) {
            return;
        }
        // The next time is set before the try, so a failed attempt also starts the full interval.
        _nextBringBackForDrawing = now + BringBackForDrawingInterval;
        try {
            bringBackWaitingWorld();
        } catch (CudaMemoryAllocationException const&) {
            return;
        }
    }
    _worker.tryUpdateGeometryBuffers(geometryBuffers, view);
}

void _SimulationFacadeImpl::addAndSelectSimulationData(ContentDesc const& content)
{
    // The conversion runs inside the edit and not before it, since it has to ask the device for
    // its highest ids.
    edited([&](auto& gpu) { gpu.addAndSelectSimulationData(convertWithNewIds(gpu, content)); });
}

void _SimulationFacadeImpl::replaceSelectedObjects(ContentDesc const& content)
{
    edited([&](auto& gpu) {
        // The selection is brought up to date first, because it decides which objects the new
        // content replaces.
        gpu.updateSelection();
        gpu.replaceSelectedObjects(convertWithNewIds(gpu, content));
    });
    _changed = true;
}

ContentDesc _SimulationFacadeImpl::getSelectedSimulationData(bool includeClusters)
{
    updateSelection();
    return read([&] { return _worker.getSelectedSimulationData(includeClusters); });
}

ContentDesc _SimulationFacadeImpl::getInspectedSimulationData(std::vector<uint64_t> const& ids)
{
    // Too many ids give an empty result rather than a part of the entities; exactly
    // MAX_INSPECTED_ENTITIES ids are still read.
    if (ids.size() > MAX_INSPECTED_ENTITIES) {
        return {};
    }
    return read([&] { return _worker.getInspectedSimulationData(ids); });
}

void _SimulationFacadeImpl::removeSelectedObjects(bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.removeSelectedObjects(includeClusters); });
    _changed = true;
}

void _SimulationFacadeImpl::relaxSelectedObjects(bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.relaxSelectedObjects(includeClusters); });
}

void _SimulationFacadeImpl::uniformVelocitiesForSelectedObjects(bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.uniformVelocities(includeClusters); });
}

void _SimulationFacadeImpl::makeSticky(bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.makeSticky(includeClusters); });
}

void _SimulationFacadeImpl::removeStickiness(bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.removeStickiness(includeClusters); });
}

void _SimulationFacadeImpl::setStatic(bool value, bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.setStatic(value, includeClusters); });
}

void _SimulationFacadeImpl::colorSelectedObjects(uint8_t color, bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.colorSelectedObjects(color, includeClusters); });
}

void _SimulationFacadeImpl::reconnectSelectedObjects()
{
    guarded([](auto& gpu) { gpu.reconnectSelectedObjects(); });
}

void _SimulationFacadeImpl::connectSelectedObjects(bool includeClusters)
{
    onSelection(includeClusters, [&](auto& gpu) { gpu.connectSelectedObjects(includeClusters); });
}

void _SimulationFacadeImpl::cutConnections(RealVector2D const& from, RealVector2D const& to, bool onlySelected, bool includeClusters)
{
    // Clusters count for the selection only if the cut is limited to it: with onlySelected false
    // and includeClusters true, onSelection gets false, while cutConnections still gets both flags
    // as they are.
    onSelection(onlySelected && includeClusters, [&](auto& gpu) { gpu.cutConnections(from, to, onlySelected, includeClusters); });
}

void _SimulationFacadeImpl::setDetached(bool value)
{
    guarded([&](auto& gpu) { gpu.setDetached(value); });
}

void _SimulationFacadeImpl::changeObject(ObjectEntityDesc const& entity)
{
    edited([&](auto&) { _worker.changeObject(entity); });
}

void _SimulationFacadeImpl::changeEnergyParticle(EnergyDesc const& energy)
{
    edited([&](auto&) { _worker.changeEnergyParticle(energy); });
}

void _SimulationFacadeImpl::changeSpawningPoint(SpawningPointDesc const& spawningPoint)
{
    edited([&](auto&) { _worker.changeSpawningPoint(spawningPoint); });
}

int _SimulationFacadeImpl::injectGenomeToSelectedCreatures(GenomeDesc const& genome)
{
    return edited([&](auto&) { return _worker.injectGenomeToSelectedCreatures(genome); });
}

void _SimulationFacadeImpl::setSelection(RealVector2D const& position, float radius)
{
    guarded([&](auto& gpu) { gpu.setSelection(position, radius); });
}

void _SimulationFacadeImpl::switchSelection(RealVector2D const& position, float radius)
{
    guarded([&](auto& gpu) { gpu.switchSelection(position, radius); });
}

SelectionShallowData _SimulationFacadeImpl::getSelectionShallowData()
{
    return guarded([](auto& gpu) { return gpu.getSelectionShallowData(); });
}

void _SimulationFacadeImpl::shallowUpdateSelectedObjects(ShallowUpdateSelectionData const& updateData)
{
    guarded([&](auto& gpu) { gpu.shallowUpdateSelectedObjects(updateData); });
}

void _SimulationFacadeImpl::setSelectionInArea(RealVector2D const& startPos, RealVector2D const& endPos)
{
    guarded([&](auto& gpu) { gpu.setSelectionInArea(startPos, endPos); });
}

void _SimulationFacadeImpl::removeSelection()
{
    guarded([](auto& gpu) { gpu.removeSelection(); });
}

void _SimulationFacadeImpl::updateSelection()
{
    guarded([](auto& gpu) { gpu.updateSelection(); });
}

bool _SimulationFacadeImpl::updateSelectionIfNecessary()
{
    // Reading and clearing are one atomic step. A change that comes in during the update sets the
    // flag again and is picked up by the next call, whereas a separate clear afterwards would lose
    // it.
    auto const wasChanged = _changed.exchange(false);
    if (wasChanged) {
        updateSelection();
    }
    return wasChanged;
}

void _SimulationFacadeImpl::applyForce_async(RealVector2D const& startPos, RealVector2D const& endPos, RealVector2D const& force, float radius)
{
    // The bring-back happens in the calling thread, so a shortage of memory reaches the caller as
    // an exception.
    bringBackWaitingWorld();
    _worker.applyForce_async(startPos, endPos, force, radius);
}

void _SimulationFacadeImpl::calcTimesteps(uint64_t count)
{
    // An empty function means that no stop can be requested.
    calcTimestepsUntil(count, {});
}

uint64_t _SimulationFacadeImpl::calcTimestepsUntil(uint64_t count, std::function<bool()> const& isStopRequested)
{
    bringBackWaitingWorld();
    // The result can be smaller than the count: if a stop is requested after 400 of 1000 time
    // steps, it is 400.
    auto const computed = _worker.calcTimesteps(count, isStopRequested);
    _changed = true;
    return computed;
}

void _SimulationFacadeImpl::runSimulation()
{
    // This has to come before the clock is started, since a bring-back starts a new world and
    // thereby resets the start time.
    bringBackWaitingWorld();
    {
        std::lock_guard lock(_realTimeMutex);
        _realTimeStart = std::chrono::system_clock::now();
    }
    _worker.runSimulation();
}

void _SimulationFacadeImpl::pauseSimulation()
{
    _worker.pauseSimulation();
    // getRealTime locks _realTimeMutex itself and is therefore called before the lock below. With
    // 5000 ms stored and a start 2000 ms ago, 7000 ms are stored and the clock stands; a clock
    // that stands already keeps its value.
    auto const realTime = getRealTime();
    {
        std::lock_guard lock(_realTimeMutex);
        _realTime = realTime;
        _realTimeStart.reset();
    }
    _changed = true;
}

void _SimulationFacadeImpl::applyCataclysm(int power)
{
    guarded([&](auto& gpu) { gpu.applyCataclysm(power); });
}

void _SimulationFacadeImpl::closeSimulation()
{
    {
        // The waiting world is dropped before the check for a thread, because a world that waits
        // has no thread and the method would return without reaching it.
        std::lock_guard lock(_waitingWorldMutex);
        _waitingWorld.reset();
    }
    if (!_thread.joinable()) {
        return;
    }
    // The three steps depend on their order: the loop can only end once it is asked to, and the
    // worker's state may be reset only when the thread no longer uses it.
    _worker.requestExit();
    _thread.join();
    _worker.resetAfterThreadEnd();
    _changed = true;
}

uint64_t _SimulationFacadeImpl::getCurrentTimestep() const
{
    if (auto const waiting = getWaitingWorld()) {
        return waiting->timestep;
    }
    auto const& gpuFacade = _worker.getGpuFacade();
    // Without a simulation the time step is 0, unlike the getters that go through requireGpuFacade
    // and throw.
    return gpuFacade ? gpuFacade->getCurrentTimestep() : 0;
}

void _SimulationFacadeImpl::setCurrentTimestep(uint64_t value)
{
    guarded([&](auto& gpu) { gpu.setCurrentTimestep(value); });
}

std::optional<uint64_t> _SimulationFacadeImpl::getRunStoppedForMemory()
{
    auto const runStop = _worker.getRunStoppedForMemory();
    return runStop ? std::optional(runStop->timestep) : std::nullopt;
}

// A run that stopped for memory made no time step since its stop, even while no one has paused it yet.
std::chrono::milliseconds _SimulationFacadeImpl::getRealTime() const
{
    // The worker is asked before the mutex is taken, so no call into it is made while
    // _realTimeMutex is held.
    auto const runStop = _worker.getRunStoppedForMemory();
    std::lock_guard lock(_realTimeMutex);
    if (!_realTimeStart) {
        return _realTime;
    }
    auto end = std::chrono::system_clock::now();
    if (runStop) {
        // The clock ends at the stop, but never before its own start. With 10 s stored, a start at
        // 100 s, a stop at 160 s and now at 200 s, the result is 70 s. A stop recorded at 90 s,
        // before the start, adds 0 s instead of a negative time.
        end = std::max(*_realTimeStart, std::min(end, runStop->time));
    }
    return _realTime + std::chrono::duration_cast<std::chrono::milliseconds>(end - *_realTimeStart);
}

void _SimulationFacadeImpl::setRealTime(std::chrono::milliseconds value)
{
    std::lock_guard lock(_realTimeMutex);
    _realTime = value;
    if (_realTimeStart) {
        // A running clock counts on from the new value; with the old start, the time already
        // elapsed would be added to it.
        _realTimeStart = std::chrono::system_clock::now();
    }
}

std::optional<int> _SimulationFacadeImpl::getTpsRestriction() const
{
    auto const restriction = _worker.getTpsRestriction();
    // The worker uses 0 for an unrestricted speed, which callers see as an empty optional.
    return restriction == 0 ? std::nullopt : std::optional<int>(restriction);
}

SimulationParameters _SimulationFacadeImpl::getSimulationParameters() const
{
    if (auto const waiting = getWaitingWorld()) {
        return waiting->parameters;
    }
    return requireGpuFacade().getSimulationParameters();
}

void _SimulationFacadeImpl::setSimulationParameters(SimulationParameters const& parameters, SimulationParametersUpdateConfig updateConfig)
{
    bringBackWaitingWorld();
    // No access guard is needed: the GPU facade guards pending and current parameters with a mutex
    // of its own.
    requireGpuFacade().setSimulationParameters(parameters, updateConfig);
}

void _SimulationFacadeImpl::setDebugMode(bool value)
{
    bringBackWaitingWorld();
    // Access is held while profiler and tracer are switched, so the switch does not fall into a
    // GPU operation of the worker thread.
    AccessGuard guard(_worker);
    GlobalSettings::get().setDebugMode(value);
    if (value) {
        KernelProfiler::get().start(Resources::ProfileFilename);
        KernelTracer::get().start(Resources::TraceFilename);
    } else {
        KernelProfiler::get().stop();
        KernelTracer::get().close();
    }
}

StatisticsHistory& _SimulationFacadeImpl::getStatisticsHistory()
{
    if (getWaitingWorld()) {
        // The reference is to a member filled by holdWaiting, while the one below is to a part of
        // the GPU facade. The latter ends with the world, so callers must not keep it beyond
        // closing or restarting.
        return _waitingStatistics;
    }
    return requireGpuFacade().getStatisticsHistory();
}

void _SimulationFacadeImpl::setStatisticsHistory(StatisticsHistoryData const& data)
{
    bringBackWaitingWorld();
    // The facade is fetched only after the bring-back, which creates a new one.
    auto& gpuFacade = requireGpuFacade();
    AccessGuard guard(_worker);
    gpuFacade.setStatisticsHistory(data);
}

StatisticsRawData _SimulationFacadeImpl::getStatisticsRawData() const
{
    if (auto const waiting = getWaitingWorld()) {
        return waiting->statisticsRawData;
    }
    return requireGpuFacade().getStatisticsRawData();
}

void _SimulationFacadeImpl::calcPreviewTimesteps(int count, bool detailedSimulation)
{
    guarded([&](auto& gpu) { gpu.calcPreviewTimesteps(count, detailedSimulation); });
}

void _SimulationFacadeImpl::calcPreviewTimestepsForDuration(std::chrono::milliseconds duration, bool detailedSimulation)
{
    // The duration is tested after each step, so even a duration of zero computes one preview time
    // step.
    guarded([&](auto& gpu) { gpu.calcPreviewTimestepsForDuration(duration.count(), detailedSimulation); });
}

ContentDesc _SimulationFacadeImpl::getPreviewData()
{
    bringBackWaitingWorld();
    return _worker.getPreviewData();
}

void _SimulationFacadeImpl::setPreviewData(ContentDesc const& content)
{
    bringBackWaitingWorld();
    _worker.setPreviewData(content);
}

uint64_t _SimulationFacadeImpl::getPreviewTimestep() const
{
    if (getWaitingWorld()) {
        // The preview world is not kept with a waiting world, so its time step reads as 0, and
        // asking for it does not trigger a bring-back.
        return 0;
    }
    return requireGpuFacade().getPreviewTimestep();
}

void _SimulationFacadeImpl::setPreviewTimestep(uint64_t value)
{
    guarded([&](auto& gpu) { gpu.setPreviewTimestep(value); });
}

void _SimulationFacadeImpl::testOnly_mutate(uint64_t objectId)
{
    guarded([&](auto& gpu) { gpu.testOnly_mutate(objectId); });
}

void _SimulationFacadeImpl::testOnly_voidUnreachableNodes(uint64_t objectId)
{
    guarded([&](auto& gpu) { gpu.testOnly_voidUnreachableNodes(objectId); });
}

void _SimulationFacadeImpl::testOnly_removeUnreachableGenesFromRoot(uint64_t objectId)
{
    guarded([&](auto& gpu) { gpu.testOnly_removeUnreachableGenesFromRoot(objectId); });
}

void _SimulationFacadeImpl::testOnly_removeGeneCycles(uint64_t objectId)
{
    guarded([&](auto& gpu) { gpu.testOnly_removeGeneCycles(objectId); });
}

void _SimulationFacadeImpl::testOnly_limitGenesWithSeparation(uint64_t objectId)
{
    guarded([&](auto& gpu) { gpu.testOnly_limitGenesWithSeparation(objectId); });
}

void _SimulationFacadeImpl::testOnly_createConnection(uint64_t objectId1, uint64_t objectId2)
{
    guarded([&](auto& gpu) { gpu.testOnly_createConnection(objectId1, objectId2); });
}

void _SimulationFacadeImpl::testOnly_createConnectionWithAbsAngle(
    uint64_t objectId1,
    uint64_t objectId2,
    float distance,
    float angleOnObject1,
    float angleOnObject2)
{
    guarded([&](auto& gpu) { gpu.testOnly_createConnectionWithAbsAngle(objectId1, objectId2, distance, angleOnObject1, angleOnObject2); });
}

void _SimulationFacadeImpl::testOnly_cleanupAfterTimestep()
{
    guarded([](auto& gpu) { gpu.testOnly_cleanupAfterTimestep(); });
}

void _SimulationFacadeImpl::testOnly_cleanupAfterDataManipulation()
{
    guarded([](auto& gpu) { gpu.testOnly_cleanupAfterDataManipulation(); });
}

void _SimulationFacadeImpl::testOnly_resizeArrays(ArraySizesForGpuEntities const& sizes)
{
    guarded([&](auto& gpu) { gpu.testOnly_resizeArrays(sizes); });
}

bool _SimulationFacadeImpl::testOnly_isDataValid()
{
    return guarded([](auto& gpu) { return gpu.testOnly_isDataValid(); });
}

void _SimulationFacadeImpl::testOnly_calcTimestepWithValidityCheck()
{
    bringBackWaitingWorld();
    AccessGuard guard(_worker);
    auto& gpuFacade = *_worker.getGpuFacade();
    gpuFacade.calcTimestepWithForcedCellFunctions();
    // The flag is set before the check, so the change is noted even if the check fails.
    _changed = true;
    CHECK(testOnly_isDataValid());
}

void _SimulationFacadeImpl::calcSinglePreviewTimestep(bool detailedSimulation)
{
    guarded([&](auto& gpu) { gpu.calcSinglePreviewTimestep(detailedSimulation); });
}

void _SimulationFacadeImpl::resetDeviceTOs()
{
    guarded([](auto& gpu) { gpu.resetDeviceTOs(); });
}

void _SimulationFacadeImpl::syncNumberGeneratorWithDevice()
{
    bringBackWaitingWorld();
    AccessGuard guard(_worker);
    raiseIdCountersPastDevice(*_worker.getGpuFacade());
}

// The reference is valid only until the simulation is closed or started anew, both of which drop
// the facade behind it.
_SimulationCudaFacade& _SimulationFacadeImpl::requireGpuFacade() const
{
    auto const& gpuFacade = _worker.getGpuFacade();
    if (!gpuFacade) {
        throw std::runtime_error("No simulation exists.");
    }
    return *gpuFacade;
}

void _SimulationFacadeImpl::raiseIdCountersPastDevice(_SimulationCudaFacade& gpuFacade)
{
    // The device can hold ids that the host's counters have not seen, so its maxima are passed on
    // before new ids are drawn.
    auto const maxIds = gpuFacade.getMaxIds();
    NumberGenerator::get().adaptMaxIds({.objectId = maxIds.entityId, .sequenceNumber = maxIds.sequenceNumber});
}

DataTO _SimulationFacadeImpl::convertWithNewIds(_SimulationCudaFacade& gpuFacade, ContentDesc const& content)
{
    // The counters must be raised before makeIdsUnique draws from them, or new objects could get
    // ids that exist on the device. The ids are changed in a copy, so the caller's content keeps
    // its own.
    raiseIdCountersPastDevice(gpuFacade);
    auto contentWithNewIds = content;
    contentWithNewIds.makeIdsUnique();
    return DescConverterService::get().convertContentDescToTO(contentWithNewIds);
}

uint64_t _SimulationFacadeImpl::releaseSpareMemory()
{
    return guarded([](auto& gpu) { return gpu.releaseSpareMemory(); });
}

// A waiting world holds no engine memory to give.
uint64_t _SimulationFacadeImpl::runWithSpareMemoryGivenBack(std::function<void()> const& work)
{
    if (getWaitingWorld()) {
        work();
        return 0;
    }
    // The hold comes before the release and lasts until the method returns, also when the work
    // throws. A time step in between would make the released memory again and take the room from
    // the work.
    EngineWorker::TimestepHold hold(_worker);
    auto const bytes = releaseSpareMemory();
    work();
    return bytes;
}

void _SimulationFacadeImpl::rethrowIfDeviceFailed()
{
    if (CudaErrorState::get()) {
        // This rethrows the exception being handled, so the method may be called only from within
        // a catch block; elsewhere a bare throw ends the process.
        throw;
    }
}

// Must be called from a catch block as well, and never returns normally: it ends with the device's
// own exception or with the refusal.
void _SimulationFacadeImpl::refuseForMemory(char const* what, char const* message, std::string const& cause)
{
    // A device that failed took the world with it: that is no refusal, and the error check has said so.
    rethrowIfDeviceFailed();
    // The cause goes to the log only, and the caller gets the message. With "a read" the entry
    // begins "a read of the world was refused for memory: ".
    LoggingService::get()->log(LogPriority::Important, std::string(what) + " of the world was refused for memory: " + cause);
    throw CudaMemoryAllocationException(message);
}
