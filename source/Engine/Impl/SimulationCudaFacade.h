#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Engine/Impl/EditKernelsService.h"
#include "Engine/Impl/GpuDeviceSelection.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/SelectionData.cuh"
#include "Engine/Impl/Kernels/Entities/SelectionResult.cuh"
#include "Engine/Impl/Kernels/Geometry/CudaGeometryBuffers.h"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "Engine/Impl/Kernels/Transfer/CudaTOProvider.h"
#include "Engine/Impl/Kernels/Transfer/DataAccessProcessor.cuh"
#include "Engine/Impl/SimulationParametersUpdateService.h"
#include "Engine/Impl/SimulationSettings.h"
#include "Engine/Impl/TOProvider.h"
#include "Engine/Interface/GeometryBuffers.h"
#include "Engine/Interface/StatisticsHistory.h"
#include "Engine/Interface/StatisticsRawData.h"

struct MaxDeviceIds
{
    uint64_t entityId = 0;
    uint32_t sequenceNumber = 0;
};

// The host-side owner of one simulation on the GPU: the device world data of the world and of the preview
// world, statistics buffers and history, transfer-object buffers, the selection result and the parameters
// with their upload to constant memory. Every operation is a fixed sequence of kernel-service calls that
// ends with a device synchronisation and an error check, so a failing kernel surfaces in the operation
// that launched it.
//
// GPU operations run on the one thread that holds GPU access. Three mutexes guard what other threads read
// without access: _parameterMutex (pending and current parameters), _dataMutex (time step and world record)
// and _statisticsMutex (latest raw statistics). Only _parameterMutex may be held while _dataMutex is taken.
class _SimulationCudaFacade
{
public:
    // With capacities, the world's arrays are made at those, for a kept content (setKeptContent), else at the initial ones.
    _SimulationCudaFacade(uint64_t timestep, SimulationSettings const& settings, std::optional<ArraySizesForGpuEntities> const& capacities = std::nullopt);
    ~_SimulationCudaFacade();
    _SimulationCudaFacade(_SimulationCudaFacade const&) = delete;
    _SimulationCudaFacade& operator=(_SimulationCudaFacade const&) = delete;

    DeviceInfo const& getDeviceInfo() const { return _deviceInfo; }

    // Stops before a time step once `isStopRequested` (may be empty) says so; returns the number computed.
    uint64_t calcTimestep(uint64_t count, bool updateStatisticsAtEnd, std::function<bool()> const& isStopRequested = {});
    void calcTimestepWithForcedCellFunctions();

    SimulationParameters getSimulationParameters() const;
    void setSimulationParameters(SimulationParameters const& parameters, SimulationParametersUpdateConfig updateConfig);
    void applyChangedParameters();

    uint64_t getCurrentTimestep() const;
    void setCurrentTimestep(uint64_t timestep);

    // Host transfer objects owned by the caller (destroyDataTO).
    DataTO getSimulationData(IntVector2D const& upperLeft, IntVector2D const& lowerRight);
    // The same for the last read before the facade is destroyed: what only time steps and edits use is given back
    // first, and no time step or edit may follow.
    DataTO getSimulationDataBeforeDestruction(IntVector2D const& upperLeft, IntVector2D const& lowerRight);
    // Host transfer objects in the shared buffers, valid until the next read of this kind.
    DataTO getSelectedSimulationData(bool includeClusters);
    DataTO getInspectedSimulationData(InspectedEntityIds const& ids);
    void setSimulationData(DataTO const& dataTO);
    // The capacities of the world's arrays: the room that its content, read now, takes again with setKeptContent.
    ArraySizesForGpuEntities getArrayCapacities() const;
    // Sets the content of a world made at the capacities that held it, without growing them; what only time steps and edits
    // use is given back at the end, as at a stop for memory.
    void setKeptContent(DataTO const& dataTO);
    void addAndSelectSimulationData(DataTO const& dataTO);
    void replaceSelectedObjects(DataTO const& dataTO);
    void changeSimulationData(DataTO const& dataTO);
    int injectGenome(DataTO const& dataTO);
    void clear();
    // Gives back what the world can go without until its next time step or edit, which make it again: the spare arrays
    // and the scratch heap, the transfer blocks and the table of random numbers that a new world is made from. Returns
    // the bytes given back, of the device and of the host.
    uint64_t releaseSpareMemory();
    MaxDeviceIds getMaxIds() const;
    void resetDeviceTOs();

    void removeSelectedObjects(bool includeClusters);
    void relaxSelectedObjects(bool includeClusters);
    void uniformVelocities(bool includeClusters);
    void makeSticky(bool includeClusters);
    void removeStickiness(bool includeClusters);
    void setStatic(bool value, bool includeClusters);
    void colorSelectedObjects(uint8_t color, bool includeClusters);
    void reconnectSelectedObjects();
    void connectSelectedObjects(bool includeClusters);
    void cutConnections(RealVector2D const& from, RealVector2D const& to, bool onlySelected, bool includeClusters);
    void setDetached(bool value);
    void applyForce(ApplyForceData const& applyData);
    void applyCataclysm(int power);
    void setSelection(RealVector2D const& position, float radius);
    void switchSelection(RealVector2D const& position, float radius);
    void setSelectionInArea(RealVector2D const& startPos, RealVector2D const& endPos);
    void removeSelection();
    void updateSelection();
    void shallowUpdateSelectedObjects(ShallowUpdateSelectionData const& updateData);
    SelectionResult getSelectionShallowData();

    void updateStatistics();
    // Counts the world anew for its statistics, without a sample of their history.
    void refreshStatisticsRawData() { collectStatisticsRawData(); }
    StatisticsRawData getStatisticsRawData() const;
    StatisticsHistory& getStatisticsHistory() { return _statisticsHistory; }
    void setStatisticsHistory(StatisticsHistoryData const& data);

    void updateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view);
    // Needs the device only, no world.
    static bool testGeometryBufferInterop(GeometryBuffers const& geometryBuffers);

    // Preview world
    DataTO getPreviewData();
    void setPreviewData(DataTO const& dataTO);
    void calcPreviewTimesteps(int count, bool detailedSimulation);
    void calcPreviewTimestepsForDuration(int64_t durationMs, bool detailedSimulation);
    void calcSinglePreviewTimestep(bool detailedSimulation);
    uint64_t getPreviewTimestep() const { return _previewTimestep; }
    void setPreviewTimestep(uint64_t timestep);

    // Test hooks; each applies pending parameters first.
    void testOnly_mutate(uint64_t objectId);
    void testOnly_voidUnreachableNodes(uint64_t objectId);
    void testOnly_removeUnreachableGenesFromRoot(uint64_t objectId);
    void testOnly_removeGeneCycles(uint64_t objectId);
    void testOnly_limitGenesWithSeparation(uint64_t objectId);
    void testOnly_createConnection(uint64_t objectId1, uint64_t objectId2);
    void testOnly_createConnectionWithAbsAngle(uint64_t objectId1, uint64_t objectId2, float distance, float angleOnObject1, float angleOnObject2);
    bool testOnly_isDataValid();
    void testOnly_cleanupAfterTimestep();
    void testOnly_cleanupAfterDataManipulation();
    void testOnly_resizeArrays(ArraySizesForGpuEntities const& sizes);

private:
    void initDevice(uint64_t timestep, SimulationSettings const& settings, std::optional<ArraySizesForGpuEntities> const& capacities);
    uint64_t calcTimestepIntern(uint64_t count, bool updateStatisticsAtEnd, bool forceCellFunctions, std::function<bool()> const& isStopRequested);
    uint64_t calcTimestepsUntilStop(uint64_t count, bool forceCellFunctions, std::function<bool()> const& isStopRequested);
    void countWorldKeptAtStop(bool updateStatisticsAtEnd);
    StatisticsRawData collectStatisticsRawData();
    void takeUpGenomesIfDue();
    void resizeArraysIfNecessary(ArraySizesForGpuEntities const& additional = {});
    void tryResizeArraysAhead();
    void resizeArrays(ArraySizesForGpuEntities const& additional);
    void uploadCurrentParameters();
    void refreshWorldHasSpawningPoints();
    void addGpuInfoToProfile();
    // The world record for kernels that may use the spare arrays and the scratch heap: made again first where given back.
    SimulationData getDataSnapshot();
    // For kernels that use neither (reads, the selection, the geometry, the statistics), which run also while they
    // are given back.
    SimulationData getDataSnapshotWithoutTimestepBuffers() const;
    void ensureTimestepBuffers();
    TOs provideDeviceTOsFor(DataTO const& hostTO);
    void addAndSelect(TOs const& deviceTO);
    DataTO copyToNewHostTOs(TOs const& deviceTO);
    void synchronizeAndCheck();

    void initPreviewSettings();
    void resizePreviewArrays();
    // Grows the preview world's arrays for content of the given demand; throws CudaMemoryAllocationException and
    // keeps them as they were when the memory runs out.
    void resizePreviewArraysFor(ArraySizesForGpuEntities const& demand);
    void previewTimestep(bool forceCellFunctions, bool detailedSimulation);

    DeviceInfo _deviceInfo;

    mutable std::mutex _parameterMutex;
    SimulationParameters _newSimulationParameters;
    bool _parametersPending = false;
    SimulationParametersUpdateConfig _updateConfig = SimulationParametersUpdateConfig_All;

    SimulationSettings _settings;
    SimulationSettings _previewSettings;

    mutable std::mutex _dataMutex;
    uint64_t _currentTimestep = 0;
    std::shared_ptr<SimulationData> _data;

    bool _worldHasSpawningPoints = false;

    uint64_t _previewTimestep = 0;
    std::shared_ptr<SimulationData> _previewData;

    SelectionResult* _selectionResult = nullptr;  // device record
    std::shared_ptr<CudaGeometryBuffers> _cudaGeometryBuffers;
    CudaTOProvider _cudaTOProvider;
    TOProvider _toProvider;

    mutable std::mutex _statisticsMutex;
    std::optional<StatisticsRawData> _statisticsRawData;

    StatisticsHistory _statisticsHistory;

    std::shared_ptr<SimulationStatistics> _statistics;
    std::shared_ptr<SimulationStatistics> _previewStatistics;
};
using SimulationCudaFacade = std::shared_ptr<_SimulationCudaFacade>;
