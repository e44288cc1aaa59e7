#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "Base/KivoException.h"
#include "Base/WorkerThread.h"
#include "Engine/Impl/EngineWorker.h"
#include "Engine/Impl/SimulationSettings.h"
#include "Engine/Interface/SimulationFacade.h"

class _SimulationFacadeImpl : public _SimulationFacade
{
public:
    ~_SimulationFacadeImpl() override;

    void newSimulation(uint64_t timestep, IntVector2D const& worldSize, SimulationParameters const& parameters) override;
    uint32_t getSessionId() const override { return _sessionId.load(); }
    uint32_t getWorldId() const override { return _worldId.load(); }
    ContentDesc getSimulationData() override;
    ContentDesc getSimulationDataAndClose() override;
    void setSimulationData(ContentDesc const& content) override;
    std::shared_ptr<KeptWorld const> keepWorld() override;
    void bringBack(std::shared_ptr<KeptWorld const> const& world) override;
    bool isWorldWaiting() const override { return getWaitingWorld() != nullptr; }
    void clear() override;
    bool testGeometryBufferInterop(GeometryBuffers const& geometryBuffers) override;
    void tryUpdateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view) override;
    bool isSyncSimulationWithRendering() const override { return _worker.isSyncSimulationWithRendering(); }
    void setSyncSimulationWithRendering(bool value) override { _worker.setSyncSimulationWithRendering(value); }
    int getSyncSimulationWithRenderingRatio() const override { return _worker.getSyncSimulationWithRenderingRatio(); }
    void setSyncSimulationWithRenderingRatio(int value) override { _worker.setSyncSimulationWithRenderingRatio(value); }

    void addAndSelectSimulationData(ContentDesc const& content) override;
    void replaceSelectedObjects(ContentDesc const& content) override;
    ContentDesc getSelectedSimulationData(bool includeClusters) override;
    ContentDesc getInspectedSimulationData(std::vector<uint64_t> const& ids) override;
    void removeSelectedObjects(bool includeClusters) override;
    void relaxSelectedObjects(bool includeClusters) override;
    void uniformVelocitiesForSelectedObjects(bool includeClusters) override;
    void makeSticky(bool includeClusters) override;
    void removeStickiness(bool includeClusters) override;
    void setStatic(bool value, bool includeClusters) override;
    void colorSelectedObjects(uint8_t color, bool includeClusters) override;
    void reconnectSelectedObjects() override;
    void connectSelectedObjects(bool includeClusters) override;
    void cutConnections(RealVector2D const& from, RealVector2D const& to, bool onlySelected, bool includeClusters) override;
    void setDetached(bool value) override;
    void changeObject(ObjectEntityDesc const& entity) override;
    void changeEnergyParticle(EnergyDesc const& energy) override;
    void changeSpawningPoint(SpawningPointDesc const& spawningPoint) override;
    int injectGenomeToSelectedCreatures(GenomeDesc const& genome) override;
    void setSelection(RealVector2D const& position, float radius) override;
    void switchSelection(RealVector2D const& position, float radius) override;
    SelectionShallowData getSelectionShallowData() override;
    void shallowUpdateSelectedObjects(ShallowUpdateSelectionData const& updateData) override;
    void setSelectionInArea(RealVector2D const& startPos, RealVector2D const& endPos) override;
    void removeSelection() override;
    void updateSelection() override;
    bool updateSelectionIfNecessary() override;

    void applyForce_async(RealVector2D const& startPos, RealVector2D const& endPos, RealVector2D const& force, float radius) override;

    void calcTimesteps(uint64_t count) override;
    uint64_t calcTimestepsUntil(uint64_t count, std::function<bool()> const& isStopRequested) override;
    void runSimulation() override;
    void pauseSimulation() override;
    void applyCataclysm(int power) override;
    bool isSimulationRunning() const override { return _worker.isSimulationRunning(); }
    void rethrowWorkerException() override { _worker.throwIfErrorStored(); }
    std::optional<uint64_t> getRunStoppedForMemory() override;
    uint64_t runWithSpareMemoryGivenBack(std::function<void()> const& work) override;
    void closeSimulation() override;

    uint64_t getCurrentTimestep() const override;
    void setCurrentTimestep(uint64_t value) override;
    std::chrono::milliseconds getRealTime() const override;
    void setRealTime(std::chrono::milliseconds value) override;
    std::optional<int> getTpsRestriction() const override;
    void setTpsRestriction(std::optional<int> const& value) override { _worker.setTpsRestriction(value.value_or(0)); }
    float getTps() const override { return _worker.getTps(); }
    IntVector2D getWorldSize() const override { return _worldSize; }

    SimulationParameters getSimulationParameters() const override;
    SimulationParameters const& getReferenceSimulationParameters() const override { return _settings.simulationParameters; }
    void setSimulationParameters(SimulationParameters const& parameters, SimulationParametersUpdateConfig updateConfig) override;
    void setReferenceSimulationParameters(SimulationParameters const& parameters) override { _settings.simulationParameters = parameters; }

    std::string getGpuName() const override { return getDeviceInfo().name; }
    std::array<uint8_t, 16> getGpuIdentifier() const override { return getDeviceInfo().uuid; }
    void setDebugMode(bool value) override;

    StatisticsHistory& getStatisticsHistory() override;
    void setStatisticsHistory(StatisticsHistoryData const& data) override;
    StatisticsRawData getStatisticsRawData() const override;

    ContentDesc getPreviewData() override;
    void setPreviewData(ContentDesc const& content) override;
    void calcPreviewTimesteps(int count, bool detailedSimulation) override;
    void calcPreviewTimestepsForDuration(std::chrono::milliseconds duration, bool detailedSimulation) override;
    uint64_t getPreviewTimestep() const override;
    void setPreviewTimestep(uint64_t value) override;

    void testOnly_mutate(uint64_t objectId) override;
    void testOnly_voidUnreachableNodes(uint64_t objectId) override;
    void testOnly_removeUnreachableGenesFromRoot(uint64_t objectId) override;
    void testOnly_removeGeneCycles(uint64_t objectId) override;
    void testOnly_limitGenesWithSeparation(uint64_t objectId) override;
    void testOnly_createConnection(uint64_t objectId1, uint64_t objectId2) override;
    void testOnly_createConnectionWithAbsAngle(uint64_t objectId1, uint64_t objectId2, float distance, float angleOnObject1, float angleOnObject2) override;
    void testOnly_cleanupAfterTimestep() override;
    void testOnly_cleanupAfterDataManipulation() override;
    void testOnly_resizeArrays(ArraySizesForGpuEntities const& sizes) override;
    bool testOnly_isDataValid() override;
    void testOnly_calcTimestepWithValidityCheck() override;

    void calcSinglePreviewTimestep(bool detailedSimulation) override;
    void resetDeviceTOs() override;
    void syncNumberGeneratorWithDevice() override;

    EngineWorker& testOnly_getWorker() { return _worker; }

private:
    void startSimulation(
        uint64_t timestep,
        IntVector2D const& worldSize,
        SimulationParameters const& parameters,
        std::optional<ArraySizesForGpuEntities> const& capacities);
    // Runs a GPU facade operation while holding GPU access.
    template <typename Operation>
    auto guarded(Operation const& operation)
    {
        bringBackWaitingWorld();
        AccessGuard guard(_worker);
        return operation(*_worker.getGpuFacade());
    }
    // Runs an edit of the selection, or of its networks when includeClusters, while holding GPU access. A running
    // world joins new objects to the networks between two roll-outs of the selection; the edit rolls it out again
    // first, under the same access, so that it acts on the networks as they are and no time step comes between.
    template <typename Operation>
    auto onSelection(bool includeClusters, Operation const& operation)
    {
        bringBackWaitingWorld();
        AccessGuard guard(_worker);
        auto& gpuFacade = *_worker.getGpuFacade();
        if (includeClusters) {
            gpuFacade.updateSelection();
        }
        return operation(gpuFacade);
    }
    // Runs an edit that makes room for its content before it changes the world while holding GPU access: a lack of
    // memory in it is refused with EditMemoryShortageMessage. A failure stored by the worker before is passed on as it is.
    template <typename Operation>
    auto edited(Operation const& operation)
    {
        bringBackWaitingWorld();
        AccessGuard guard(_worker);
        return refusingShortage("an edit", EditMemoryShortageMessage, [&] { return operation(*_worker.getGpuFacade()); });
    }
    // Runs a read of the world: one that finds no memory, for the transfer buffers or the descriptions, runs again
    // after the engine gave back what it makes again when it needs it; a second lack of memory is refused with
    // ReadMemoryShortageMessage. A failure stored by the worker before is passed on as it is.
    template <typename Read>
    auto read(Read const& reading)
    {
        bringBackWaitingWorld();
        try {
            return reading();
        } catch (std::bad_alloc const&) {
        } catch (CudaMemoryAllocationException const&) {
            rethrowIfDeviceFailed();
        }
        // Held across both, so that no time step makes the room again before the read.
        AccessGuard guard(_worker);
        releaseSpareMemory();
        return refusingShortage("a read", ReadMemoryShortageMessage, reading);
    }
    static void rethrowIfDeviceFailed();
    uint64_t releaseSpareMemory();
    template <typename Call>
    static auto refusingShortage(char const* what, char const* message, Call const& call)
    {
        try {
            return call();
        } catch (std::bad_alloc const&) {
            refuseForMemory(what, message, "the main memory ran out");
        } catch (CudaMemoryAllocationException const&) {
            refuseForMemory(what, message, "the device memory ran out");
        }
    }
    [[noreturn]] static void refuseForMemory(char const* what, char const* message, std::string const& cause);
    // A copy of the content with ids past those in the world, as transfer objects.
    DataTO convertWithNewIds(_SimulationCudaFacade& gpuFacade, ContentDesc const& content);
    _SimulationCudaFacade& requireGpuFacade() const;
    std::shared_ptr<KeptWorld const> getWaitingWorld() const;
    void holdWaiting(std::shared_ptr<KeptWorld const> const& world);
    // What needs the engine calls it first: a waiting world comes back, or the call is refused with WaitingWorldMessage.
    void bringBackWaitingWorld();
    ContentDesc readWaitingWorld(KeptWorld const& world) const;
    void raiseIdCountersPastDevice(_SimulationCudaFacade& gpuFacade);

    std::atomic<bool> _changed = false;
    // Read by any thread: a window's frame asks while long work replaces the world.
    std::atomic<uint32_t> _sessionId = 0;
    std::atomic<uint32_t> _worldId = 0;
    IntVector2D _worldSize;
    SimulationSettings _settings;

    // Read by the persister's threads while the controlling thread runs or pauses the clock.
    mutable std::mutex _realTimeMutex;
    std::chrono::milliseconds _realTime{0};
    std::optional<std::chrono::system_clock::time_point> _realTimeStart;

    EngineWorker _worker;
    WorkerThread _thread;

    // The kept world whose bring-back found no room, with its statistics history as the engine would tell it; read by the
    // persister's threads. One bring-back at a time.
    mutable std::mutex _waitingWorldMutex;
    std::shared_ptr<KeptWorld const> _waitingWorld;
    StatisticsHistory _waitingStatistics;
    std::recursive_mutex _bringBackMutex;
    static constexpr std::chrono::seconds BringBackForDrawingInterval{3};
    std::chrono::steady_clock::time_point _nextBringBackForDrawing;
};
