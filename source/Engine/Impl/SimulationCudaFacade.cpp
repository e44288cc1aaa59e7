/*
 * Drives a simulation on the GPU: it owns the world's device data, statistics and transfer blocks,
 * and passes time steps, edits, selections, reads and drawing on to the kernel services. A typical
 * call takes a copy of the world record, hands it to a service, then synchronizes and checks for
 * errors. Parameters set from outside wait until a step, a drawing or a test call applies them.
 * Arrays grow between steps or around edits, and spare buffers can be given back and are made
 * again on demand. Separate mutexes guard parameters, world record and reported statistics.
 */
#include "SimulationCudaFacade.h"

#include <cstdio>
#include <stdexcept>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DataAccessKernelsService.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/GeometryKernelsService.h"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/RandomNumberTables.h"
#include "Engine/Impl/SelectionKernelsService.h"
#include "Engine/Impl/SimulationKernelsService.h"
#include "Engine/Impl/StatisticsKernelsService.h"
#include "Engine/Impl/StatisticsService.h"
#include "Engine/Impl/TOTransfer.h"
#include "Engine/Impl/TestKernelsService.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/KernelLaunchSettingsService.h"

// Defined with the time-step kernels; only its occupancy is asked for here.
__global__ void cudaNextTimestep_physics_calcFluidForces(SharedKernelArgument<SimulationData> data);

namespace
{
    void log(LogPriority priority, std::string const& message)
    {
        LoggingService::get()->log(priority, message);
    }

    void logMemoryUsage()
    {
        // Shifting by 20 divides by 1048576 and rounds down: 1610612736 bytes are logged as 1536
        // MB.
        log(LogPriority::Important, std::to_string(CudaMemoryManager::getInstance().getSizeOfAcquiredMemory() >> 20) + " MB GPU memory used");
    }

    float2 toFloat2(RealVector2D const& value)
    {
        return {value.x, value.y};
    }

    // Counts time steps over all facades of the process: the resize check runs every tenth step.
    uint64_t timestepsSinceResizeCheck = 0;

    constexpr ArraySizesForGpuEntities InitialWorldCapacities{.objects = 100000, .energies = 100000, .heap = 10000000, .spawningPoints = 1000};

    // What a block holds, its counts read by readCount from the memory they lie in.
    template <typename ReadCount>
    ArraySizesForTOs getCounts(TOs const& to, ReadCount const& readCount)
    {
        return {
            .creatures = readCount(to.numCreatures),
            .genomes = readCount(to.numGenomes),
            .genes = readCount(to.numGenes),
            .nodes = readCount(to.numNodes),
            .objects = readCount(to.numObjects),
            .energies = readCount(to.numEnergies),
            .heap = readCount(to.heapSize),
            .spawningPoints = readCount(to.numSpawningPoints)};
    }
}

// The preview settings come first because initDevice sizes the preview world from them. The memory
// manager is reset before anything is acquired, so that its bookkeeping starts with this world.
_SimulationCudaFacade::_SimulationCudaFacade(uint64_t timestep, SimulationSettings const& settings, std::optional<ArraySizesForGpuEntities> const& capacities)
{
    initPreviewSettings();

    _deviceInfo = ::getDeviceInfo();
    log(LogPriority::Important, "initialize the compute device " + _deviceInfo.name);
    if (GpuRuntime::setDevice(_deviceInfo.index) != GpuSuccess) {
        throw std::runtime_error("The compute device " + _deviceInfo.name + " could not be initialized.");
    }
    // An error left pending by earlier device work, or the error flag of an earlier facade, would
    // otherwise be reported by the first check of this one.
    GpuRuntime::getLastError();
    CudaErrorState::get() = false;
    log(LogPriority::Important, "device " + std::to_string(_deviceInfo.index) + " selected: " + _deviceInfo.name);

    CudaMemoryManager::getInstance().reset();
    try {
        initDevice(timestep, settings, capacities);
    } catch (...) {
        // No destructor runs for a facade that was not made: what it holds on the device is released here,
        // so that the memory is there again for the world that the caller creates next.
        GpuRuntime::resetDevice();
        CudaMemoryManager::getInstance().reset();
        log(LogPriority::Important, "simulation not created");
        throw;
    }
}

void _SimulationCudaFacade::initDevice(uint64_t timestep, SimulationSettings const& settings, std::optional<ArraySizesForGpuEntities> const& capacities)
{
    _settings = settings;
    {
        std::lock_guard lock(_parameterMutex);
        _newSimulationParameters = settings.simulationParameters;
        // Marking the parameters as pending with the full update config makes the first
        // applyChangedParameters integrate and upload the whole set.
        _parametersPending = true;
        _updateConfig = SimulationParametersUpdateConfig_All;
    }
    // The launch settings are worked out from how many blocks of the fluid force kernel fit on one
    // multiprocessor at a given block size; the callback answers that for each size it is asked
    // about.
    _settings.gpuSettings = KernelLaunchSettingsService::getGpuSettings(_deviceInfo.index, [](int32_t blockSize) {
        int numBlocks = 0;
        checkForCudaError(GpuRuntime::occupancyMaxActiveBlocksPerMultiprocessor(&numBlocks, cudaNextTimestep_physics_calcFluidForces, blockSize, 0));
        return numBlocks;
    });

    log(LogPriority::Important, "initialize simulation");
    _data = std::make_shared<SimulationData>();
    _previewData = std::make_shared<SimulationData>();
    _toProvider = std::make_shared<_TOProvider>();
    _cudaTOProvider = std::make_shared<_CudaTOProvider>();
    _statistics = std::make_shared<SimulationStatistics>();
    _previewStatistics = std::make_shared<SimulationStatistics>();
    _cudaGeometryBuffers = std::make_shared<CudaGeometryBuffers>();

    _currentTimestep = timestep;
    _data->init(settings.worldSize.x, settings.worldSize.y, timestep);
    _previewData->init(_previewSettings.worldSize.x, _previewSettings.worldSize.y, 0);
    _statistics->init();
    _previewStatistics->init();

    CudaMemoryManager::getInstance().acquireMemory(1, _selectionResult);
    setDeviceMemory(_selectionResult, 0, sizeof(SelectionResult));

    GarbageCollectorKernelsService::get().init();
    SelectionKernelsService::get().init();
    TestKernelsService::get().init();
    GeometryKernelsService::get().init();
    EditKernelsService::get().init();
    DataAccessKernelsService::get().init();
    SimulationKernelsService::get().init();

    // Given capacities belong to content that setKeptContent puts back afterwards; without them
    // the world starts with the default sizes.
    if (capacities) {
        _data->resizeForKeptContent(*capacities);
    } else {
        _data->resize(InitialWorldCapacities);
    }
    resizePreviewArrays();
    logMemoryUsage();
}

// Frees the buffers, then shuts the services down in the reverse of their order in initDevice, and
// resets the device last. With the error flag set the device calls are skipped altogether.
// Exceptions are logged and swallowed, since one leaving a destructor would end the process.
_SimulationCudaFacade::~_SimulationCudaFacade()
{
    if (CudaErrorState::get()) {
        log(LogPriority::Unimportant, "skip CUDA shutdown because the CUDA context is invalid");
    } else {
        try {
            selectDevice();
            _data->free();
            _previewData->free();
            _statistics->free();
            _previewStatistics->free();
            CudaMemoryManager::getInstance().freeMemory(_selectionResult);
            _cudaGeometryBuffers->release();
            // Has to happen before the device reset: the provider's destructor frees device
            // memory, and as a member it would otherwise run only after this body.
            _cudaTOProvider.reset();
            SimulationKernelsService::get().shutdown();
            DataAccessKernelsService::get().shutdown();
            EditKernelsService::get().shutdown();
            GeometryKernelsService::get().shutdown();
            TestKernelsService::get().shutdown();
            SelectionKernelsService::get().shutdown();
            GarbageCollectorKernelsService::get().shutdown();
            if (GpuRuntime::resetDevice() != GpuSuccess) {
                log(LogPriority::Important, "skip CUDA device reset cleanup: " + std::to_string(GpuRuntime::getLastError()));
            }
        } catch (std::exception const& exception) {
            log(LogPriority::Important, std::string("CUDA shutdown failed: ") + exception.what());
        }
    }
    CudaMemoryManager::getInstance().reset();
    log(LogPriority::Important, "simulation closed");
}

uint64_t _SimulationCudaFacade::calcTimestep(uint64_t count, bool updateStatisticsAtEnd, std::function<bool()> const& isStopRequested)
{
    return calcTimestepIntern(count, updateStatisticsAtEnd, false, isStopRequested);
}

void _SimulationCudaFacade::calcTimestepWithForcedCellFunctions()
{
    calcTimestepIntern(1, true, true, {});
}

SimulationParameters _SimulationCudaFacade::getSimulationParameters() const
{
    std::lock_guard lock(_parameterMutex);
    // Pending parameters are returned before they take effect, so a caller reads back what it has
    // just set.
    return _parametersPending ? _newSimulationParameters : _settings.simulationParameters;
}

// Only stores the values; the GPU sees them at the next applyChangedParameters. A second call
// before that replaces the first one together with its update config.
void _SimulationCudaFacade::setSimulationParameters(SimulationParameters const& parameters, SimulationParametersUpdateConfig updateConfig)
{
    std::lock_guard lock(_parameterMutex);
    _newSimulationParameters = parameters;
    _parametersPending = true;
    _updateConfig = updateConfig;
}

// Integrates the pending parameters into the current ones under the update config and uploads the
// result. The parameter mutex stays held while the snapshot takes the data mutex, so code that
// holds the data mutex must not ask for the parameter mutex.
void _SimulationCudaFacade::applyChangedParameters()
{
    std::lock_guard lock(_parameterMutex);
    if (!_parametersPending) {
        return;
    }
    _settings.simulationParameters = SimulationParametersUpdateService::get().integrateChanges(
        _settings.simulationParameters, _newSimulationParameters, _updateConfig);
    uploadSimulationParameters(_settings.simulationParameters);
    _parametersPending = false;
    if (_data) {
        // The snapshot without time-step buffers is enough here, so changing parameters in a
        // paused world does not bring back spare arrays that were released.
        SimulationKernelsService::get().resetGraphsAndDensity(_settings, getDataSnapshotWithoutTimestepBuffers());
    }
}

uint64_t _SimulationCudaFacade::getCurrentTimestep() const
{
    std::lock_guard lock(_dataMutex);
    return _currentTimestep;
}

// The device's step counter and the host's copy change under one lock, so a snapshot never pairs
// the new one with the old. The history is moved to the new time after the lock is released.
void _SimulationCudaFacade::setCurrentTimestep(uint64_t timestep)
{
    {
        std::lock_guard lock(_dataMutex);
        writeDeviceValue(_data->timestep, timestep);
        _currentTimestep = timestep;
    }
    StatisticsService::get().resetTime(_statisticsHistory, timestep);
}

// Wraps the step loop with statistics. When the loop throws but the world was kept, that world is
// counted before the exception goes on to the caller; after any other exception the device is not
// asked for statistics.
uint64_t
_SimulationCudaFacade::calcTimestepIntern(uint64_t count, bool updateStatisticsAtEnd, bool forceCellFunctions, std::function<bool()> const& isStopRequested)
{
    KernelProfiler::ScopedCategory category(KernelCategory::Simulation);
    uint64_t computed = 0;
    try {
        computed = calcTimestepsUntilStop(count, forceCellFunctions, isStopRequested);
    } catch (...) {
        if (RunStoppedForMemory::keptTheWorld(std::current_exception())) {
            countWorldKeptAtStop(updateStatisticsAtEnd);
        }
        throw;
    }
    if (updateStatisticsAtEnd) {
        updateStatistics();
    }
    return computed;
}

// Computes up to count steps and returns how many were finished. The stop request is asked before
// each step, so one that is already set gives 0, and a running step is always completed. An empty
// function means that nothing can stop the loop early.
uint64_t _SimulationCudaFacade::calcTimestepsUntilStop(uint64_t count, bool forceCellFunctions, std::function<bool()> const& isStopRequested)
{
    // Done before the loop, since the loop copies the world record directly and a lack of memory
    // should show before the first step.
    ensureTimestepBuffers();
    uint64_t computed = 0;
    for (; computed < count && !(isStopRequested && isStopRequested()); ++computed) {
        applyChangedParameters();
        SimulationData data;
        uint64_t timestep;
        {
            std::lock_guard lock(_dataMutex);
            // The lock covers only the copy, not the step, so other threads can read the world
            // record and the step number while the kernels run.
            data = *_data;
            timestep = _currentTimestep;
        }
        if (GlobalSettings::get().isDebugMode()) {
            addGpuInfoToProfile();
        }
        // The kernels get the number of the step before it is incremented; from the increment on,
        // timestep holds the number of steps reached.
        SimulationKernelsService::get().calcTimestep(_settings, data, *_statistics, timestep, forceCellFunctions);
        {
            std::lock_guard lock(_dataMutex);
            ++_currentTimestep;
            timestep = _currentTimestep;
        }
        // Has to come before the refused demand is read, because the kernels of the step must have
        // finished by then.
        synchronizeAndCheck();

        // A step that was refused memory left something out: the arrays grow before the next one.
        auto const refusedDemand = _data->takeRefusedDemand();
        if (refusedDemand.objects != 0 || refusedDemand.energies != 0 || refusedDemand.heap != 0) {
            // The arrays grow right away here, so the ten-step count to the next regular check
            // starts anew.
            timestepsSinceResizeCheck = 0;
            resizeArrays(refusedDemand);
        } else if (++timestepsSinceResizeCheck == 10) {
            timestepsSinceResizeCheck = 0;
            resizeArraysIfNecessary();
        }
        {
            std::lock_guard lock(_parameterMutex);
            // The step may itself change parameters; they are uploaded again only when the service
            // reports a change.
            if (SimulationParametersUpdateService::get().updateAfterTimestep(_settings, getDataSnapshot(), _worldHasSpawningPoints)) {
                uploadSimulationParameters(_settings.simulationParameters);
            }
        }
        // Uses the step reached, not the steps of this call: started at 7, the loop takes its
        // first sample after its third step, at 10.
        if (timestep % 10 == 0) {
            updateStatistics();
            takeUpGenomesIfDue();
        }
    }
    return computed;
}

// The world kept at a stop for memory may be that of a step whose arrays found no room to grow for the next one,
// which no statistics counted yet: it is counted as the end of a calculation or a run's tenth step counts it, and
// otherwise as a pause counts it, so that every number shown is of the world kept.
void _SimulationCudaFacade::countWorldKeptAtStop(bool updateStatisticsAtEnd)
{
    if (updateStatisticsAtEnd || getCurrentTimestep() % 10 == 0) {
        updateStatistics();
    } else {
        collectStatisticsRawData();
    }
}

void _SimulationCudaFacade::takeUpGenomesIfDue()
{
    auto const interval = _settings.simulationParameters.genomeUptakeInterval.baseValue;
    // An interval of zero or below, or the largest int, turns the uptake off; the check also keeps
    // zero away from the modulo below.
    if (interval <= 0 || interval == std::numeric_limits<int32_t>::max()) {
        return;
    }
    // This runs only at multiples of ten, so a remainder of 0 to 9 picks the first such step at or
    // after each multiple of the interval. With an interval of 25 the uptake happens at 30, 50, 80
    // and 100. Intervals of 10 or less match at every call.
    if (getCurrentTimestep() % static_cast<uint64_t>(interval) <= 9) {
        SimulationKernelsService::get().takeUpGenomesBySpawningPoints(_settings, getDataSnapshot());
        synchronizeAndCheck();
        resizeArraysIfNecessary();
    }
}

// Collects fresh numbers and also adds them to the history as a sample; collectStatisticsRawData
// alone changes only the reported values.
void _SimulationCudaFacade::updateStatistics()
{
    auto rawData = collectStatisticsRawData();
    StatisticsService::get().addDataPoint(_statisticsHistory, rawData, getCurrentTimestep());
}

// Runs the statistics kernels, waits for them, and reads the result back. The mutex is taken only
// to store the result, so getStatisticsRawData on another thread does not wait for the device.
StatisticsRawData _SimulationCudaFacade::collectStatisticsRawData()
{
    StatisticsKernelsService::get().updateStatistics(_settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers(), *_statistics);
    synchronizeAndCheck();
    auto rawData = _statistics->getStatistics();
    std::lock_guard lock(_statisticsMutex);
    _statisticsRawData = rawData;
    return rawData;
}

StatisticsRawData _SimulationCudaFacade::getStatisticsRawData() const
{
    std::lock_guard lock(_statisticsMutex);
    // Before the first collection there is nothing to report, and a default record is returned.
    return _statisticsRawData.value_or(StatisticsRawData());
}

void _SimulationCudaFacade::setStatisticsHistory(StatisticsHistoryData const& data)
{
    StatisticsService::get().rewriteHistory(_statisticsHistory, data, getCurrentTimestep());
    // The accumulators have to be restored before the collection below, which reads its totals
    // from the device.
    StatisticsKernelsService::get().restoreLineageAccumulators(_settings.gpuSettings, *_statistics, data.lineageKeyTotals);
    // The reported statistics show the restored values at once; the history gets no extra sample.
    collectStatisticsRawData();
}

void _SimulationCudaFacade::resizeArraysIfNecessary(ArraySizesForGpuEntities const& additional)
{
    if (_data->shouldResize(additional)) {
        resizeArrays(additional);
    }
}

// Growing after an edit that is made only gets ahead of the time steps, which grow the arrays themselves for what
// they were refused; the edit stands when there is no memory for it now.
void _SimulationCudaFacade::tryResizeArraysAhead()
{
    try {
        resizeArraysIfNecessary();
    } catch (CudaMemoryAllocationException const&) {
        if (CudaErrorState::get()) {
            // With the error flag set the device itself has failed, and going on as if only memory
            // were short would hide that.
            throw;
        }
    }
}

// Grows the arrays in two phases: reserve everything for the new capacities, then move the
// content. A world with content is copied into the reserved arrays, the remaining buffers are
// exchanged, and a second pass swaps the arrays. An empty world needs only the exchange. The
// argument is demand on top of the present content, not a target size.
void _SimulationCudaFacade::resizeArrays(ArraySizesForGpuEntities const& additional)
{
    log(LogPriority::Important, "resize arrays");
    // Spare arrays given back at a stop are made again first: made by the copy below instead, they would take the
    // capacities that the world has before it grows.
    ensureTimestepBuffers();
    // Every buffer is acquired before garbage collection touches the world: when memory runs out, the world
    // stays as it was.
    auto const capacities = _data->getCapacitiesAfterResize(additional);
    auto spares = _data->reserveTargetForCleanup(capacities);
    auto remainings = _data->reserveRemainings(capacities);
    // Both reservations have succeeded by now, so from here on no lack of memory for them can
    // interrupt the change.
    spares.commit();
    if (!_data->isEmpty()) {
        auto& garbageCollector = GarbageCollectorKernelsService::get();
        garbageCollector.copyArrays(_settings.gpuSettings, getDataSnapshot());
        synchronizeAndCheck();
        {
            // Snapshots on other threads copy the world record under this mutex, so they see
            // either the old buffers or the new ones, never a mixture.
            std::lock_guard lock(_dataMutex);
            remainings.commit();
        }
        // Needs a new snapshot, because the commit has just changed the buffers in the world
        // record.
        garbageCollector.swapArrays(_settings.gpuSettings, getDataSnapshot());
        synchronizeAndCheck();
    } else {
        std::lock_guard lock(_dataMutex);
        remainings.commit();
    }
    auto const& entities = _data->entities;
    log(LogPriority::Unimportant, "cell array capacity: " + StringHelper::formatInteger(entities.objects.getCapacity_host(), ','));
    log(LogPriority::Unimportant, "particle array capacity: " + StringHelper::formatInteger(entities.energies.getCapacity_host(), ','));
    log(LogPriority::Unimportant, "heap capacity: " + StringHelper::formatInteger(readDeviceValue(entities.heap.capacity), ','));
    checkForCudaError(GpuRuntime::getLastError());
    logMemoryUsage();
}

// Reads the area through the device block into a host block made for this call and sized by the
// actual counts. The snapshot without time-step buffers lets a world be read without making its
// spare arrays again.
DataTO _SimulationCudaFacade::getSimulationData(IntVector2D const& upperLeft, IntVector2D const& lowerRight)
{
    auto& dataAccess = DataAccessKernelsService::get();
    auto const data = getDataSnapshotWithoutTimestepBuffers();
    auto deviceTO = _cudaTOProvider->provideDataTO(dataAccess.estimateCapacityNeededForTO(_settings.gpuSettings, data));
    dataAccess.getData(_settings.gpuSettings, data, upperLeft, lowerRight, deviceTO);
    synchronizeAndCheck();
    auto result = copyToNewHostTOs(deviceTO);
    // Kept, the block would hold a second copy of the world on the device until the next read.
    _cudaTOProvider->release();
    return result;
}

DataTO _SimulationCudaFacade::getSimulationDataBeforeDestruction(IntVector2D const& upperLeft, IntVector2D const& lowerRight)
{
    // Giving the spare arrays back first leaves room on the device for the transfer block that the
    // read needs.
    _data->releaseTimestepBuffers();
    return getSimulationData(upperLeft, lowerRight);
}

DataTO _SimulationCudaFacade::getSelectedSimulationData(bool includeClusters)
{
    auto& dataAccess = DataAccessKernelsService::get();
    auto const data = getDataSnapshotWithoutTimestepBuffers();
    auto deviceTO = _cudaTOProvider->provideDataTO(dataAccess.estimateCapacityNeededForTO(_settings.gpuSettings, data));
    dataAccess.getSelectedData(_settings.gpuSettings, data, includeClusters, deviceTO);
    synchronizeAndCheck();
    // The host block comes from the shared provider and follows the device block's capacities,
    // while getSimulationData makes its own block sized by counts. Both device and host block stay
    // allocated for the next call.
    auto hostTO = _toProvider->provideDataTO(deviceTO.capacities);
    copyTOsDeviceToHost(hostTO, deviceTO);
    return hostTO;
}

DataTO _SimulationCudaFacade::getInspectedSimulationData(InspectedEntityIds const& ids)
{
    auto& dataAccess = DataAccessKernelsService::get();
    auto const data = getDataSnapshotWithoutTimestepBuffers();
    auto deviceTO = _cudaTOProvider->provideDataTO(dataAccess.estimateCapacityNeededForTO(_settings.gpuSettings, data));
    dataAccess.getInspectedData(_settings.gpuSettings, data, ids, deviceTO);
    synchronizeAndCheck();
    auto hostTO = _toProvider->provideDataTO(deviceTO.capacities);
    copyTOsDeviceToHost(hostTO, deviceTO);
    return hostTO;
}

// The content takes the place of the world's, which is cleared only once there is room for it: the arrays grow where the
// content alone would pass half of them, and a refusal leaves the world as it was.
void _SimulationCudaFacade::setSimulationData(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    auto& dataAccess = DataAccessKernelsService::get();
    auto const demand = dataAccess.estimateCapacityNeededForGpu(_settings.gpuSettings, deviceTO);
    if (_data->shouldResizeToHold(demand)) {
        resizeArrays(demand);
    }
    // Taken only after the resize: the snapshot is a plain copy of the record, and one taken
    // earlier would still point to the arrays from before.
    auto const data = getDataSnapshot();
    dataAccess.clearData(_settings.gpuSettings, data);
    dataAccess.setData(_settings.gpuSettings, data, deviceTO, false);
    synchronizeAndCheck();
    // The count is read from the device, so the content must be in place and synchronized first.
    refreshWorldHasSpawningPoints();
    updateStatistics();
}

ArraySizesForGpuEntities _SimulationCudaFacade::getArrayCapacities() const
{
    return getDataSnapshotWithoutTimestepBuffers().getEntityCapacities();
}

// The content takes no more of the arrays than it took in the world that it was read from, which held it in these
// capacities: no estimate, which would ask for more room than the world had. The world needs no more than its arrays
// and the content's transfer, as when it was read.
void _SimulationCudaFacade::setKeptContent(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    DataAccessKernelsService::get().setDataIntoEmptyWorld(_settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers(), deviceTO);
    synchronizeAndCheck();
    refreshWorldHasSpawningPoints();
    // The transfer block, no longer needed once the content is in the world, is freed here before
    // the statistics run.
    releaseSpareMemory();
    updateStatistics();
}

void _SimulationCudaFacade::addAndSelectSimulationData(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    auto& dataAccess = DataAccessKernelsService::get();
    resizeArraysIfNecessary(dataAccess.estimateCapacityNeededForGpu(_settings.gpuSettings, deviceTO));
    addAndSelect(deviceTO);
}

void _SimulationCudaFacade::replaceSelectedObjects(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    auto& dataAccess = DataAccessKernelsService::get();
    // Every allocation is made while the selection is still there, so a refusal leaves it; the arrays grow when the
    // world without the selection but with the content would pass half of them, as when the selection had gone
    // first. The heap is grown for the whole content: what the selection frees of it is not known before it goes.
    auto demand = dataAccess.estimateCapacityNeededForGpu(_settings.gpuSettings, deviceTO);
    auto const selection = getSelectionShallowData();
    // The values are unsigned, so the difference is floored at zero: 500 needed and 300 freed ask
    // for 200 more, while 300 needed and 500 freed ask for none instead of wrapping round to a
    // huge number.
    auto const beyondFreed = [](uint64_t needed, uint64_t freed) { return needed > freed ? needed - freed : 0; };
    demand.objects = beyondFreed(demand.objects, selection.numClusterObjects);
    demand.energies = beyondFreed(demand.energies, selection.numParticles);
    demand.spawningPoints = beyondFreed(demand.spawningPoints, selection.numSpawningPoints);
    resizeArraysIfNecessary(demand);
    // The flag matches the demand above, which subtracted the objects of whole clusters and not
    // just the directly selected ones.
    EditKernelsService::get().removeSelectedObjects(_settings.gpuSettings, getDataSnapshot(), true);
    addAndSelect(deviceTO);
}

// The arrays have room for the content by now.
void _SimulationCudaFacade::addAndSelect(TOs const& deviceTO)
{
    auto const data = getDataSnapshot();
    // The old marks go before the content comes in, so they do not mix with the selection that the
    // new content brings.
    SelectionKernelsService::get().removeSelection(_settings.gpuSettings, data);
    DataAccessKernelsService::get().setData(_settings.gpuSettings, data, deviceTO, true);
    synchronizeAndCheck();
    refreshWorldHasSpawningPoints();
    updateStatistics();
}

// Estimates the room from the uploaded content and grows the arrays before the edit, so a refusal
// there leaves the world unedited. The growth after the edit is only a head start and may fail
// without undoing it.
void _SimulationCudaFacade::changeSimulationData(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    resizeArraysIfNecessary(DataAccessKernelsService::get().estimateCapacityNeededForGpu(_settings.gpuSettings, deviceTO));
    EditKernelsService::get().changeSimulationData(_settings.gpuSettings, getDataSnapshot(), deviceTO);
    synchronizeAndCheck();
    refreshWorldHasSpawningPoints();
    updateStatistics();
    tryResizeArraysAhead();
}

// Unlike changeSimulationData, no room is estimated beforehand; the arrays are checked only after
// the injection. The service's result is passed on once the device has been checked for errors.
int _SimulationCudaFacade::injectGenome(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    auto result = EditKernelsService::get().injectGenome(_settings.gpuSettings, getDataSnapshot(), deviceTO);
    synchronizeAndCheck();
    updateStatistics();
    tryResizeArraysAhead();
    return result;
}

void _SimulationCudaFacade::clear()
{
    DataAccessKernelsService::get().clearData(_settings.gpuSettings, getDataSnapshot());
    synchronizeAndCheck();
    refreshWorldHasSpawningPoints();
}

MaxDeviceIds _SimulationCudaFacade::getMaxIds() const
{
    auto const ids = readDeviceValue(getDataSnapshotWithoutTimestepBuffers().numberGen1.ids);
    return {.entityId = ids.nextEntityId, .sequenceNumber = ids.nextLineageId};
}

void _SimulationCudaFacade::resetDeviceTOs()
{
    auto const sizes = DataAccessKernelsService::get().estimateCapacityNeededForTO(_settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers());
    auto deviceTO = _cudaTOProvider->provideDataTO(sizes);
    // The block may be larger than the sizes asked for, since it keeps the capacities of earlier
    // requests; clearing by its own capacities covers all of it.
    auto const& capacities = deviceTO.capacities;
    setDeviceMemory(deviceTO.objects, 0, capacities.objects * sizeof(ObjectTO));
    setDeviceMemory(deviceTO.energies, 0, capacities.energies * sizeof(EnergyTO));
    setDeviceMemory(deviceTO.spawningPoints, 0, capacities.spawningPoints * sizeof(SpawningPointTO));
    setDeviceMemory(deviceTO.creatures, 0, capacities.creatures * sizeof(CreatureTO));
    setDeviceMemory(deviceTO.genomes, 0, capacities.genomes * sizeof(GenomeTO));
    setDeviceMemory(deviceTO.genes, 0, capacities.genes * sizeof(GeneTO));
    setDeviceMemory(deviceTO.nodes, 0, capacities.nodes * sizeof(NodeTO));
    // The heap's capacity is already in bytes, so no element size is applied.
    setDeviceMemory(deviceTO.heap, 0, capacities.heap);
}

// Removal can take the last spawning point away, hence the refresh of the cached flag before the
// statistics.
void _SimulationCudaFacade::removeSelectedObjects(bool includeClusters)
{
    EditKernelsService::get().removeSelectedObjects(_settings.gpuSettings, getDataSnapshot(), includeClusters);
    synchronizeAndCheck();
    refreshWorldHasSpawningPoints();
    updateStatistics();
}

// This edit and those that follow, up to setStatic, take no statistics sample, so the reported
// numbers stay those of the last collection.
void _SimulationCudaFacade::relaxSelectedObjects(bool includeClusters)
{
    EditKernelsService::get().relaxSelectedObjects(_settings.gpuSettings, getDataSnapshot(), includeClusters);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::uniformVelocities(bool includeClusters)
{
    EditKernelsService::get().uniformVelocities(_settings.gpuSettings, getDataSnapshot(), includeClusters);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::makeSticky(bool includeClusters)
{
    EditKernelsService::get().makeSticky(_settings.gpuSettings, getDataSnapshot(), includeClusters);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::removeStickiness(bool includeClusters)
{
    EditKernelsService::get().removeStickiness(_settings.gpuSettings, getDataSnapshot(), includeClusters);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::setStatic(bool value, bool includeClusters)
{
    EditKernelsService::get().setStatic(_settings.gpuSettings, getDataSnapshot(), value, includeClusters);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::colorSelectedObjects(uint8_t color, bool includeClusters)
{
    EditKernelsService::get().colorSelectedObjects(_settings.gpuSettings, getDataSnapshot(), color, includeClusters);
    synchronizeAndCheck();
    // Unlike the neighbouring edits, recolouring refreshes the reported numbers and adds a sample
    // to the history.
    updateStatistics();
}

void _SimulationCudaFacade::reconnectSelectedObjects()
{
    EditKernelsService::get().reconnectSelectedObjects(_settings.gpuSettings, getDataSnapshot());
    synchronizeAndCheck();
}

void _SimulationCudaFacade::connectSelectedObjects(bool includeClusters)
{
    EditKernelsService::get().connectSelectedObjects(_settings.gpuSettings, getDataSnapshot(), includeClusters);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::cutConnections(RealVector2D const& from, RealVector2D const& to, bool onlySelected, bool includeClusters)
{
    EditKernelsService::get().cutConnections(_settings.gpuSettings, getDataSnapshot(), from, to, onlySelected, includeClusters);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::setDetached(bool value)
{
    EditKernelsService::get().setDetached(_settings.gpuSettings, getDataSnapshot(), value);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::applyForce(ApplyForceData const& applyData)
{
    EditKernelsService::get().applyForce(_settings.gpuSettings, getDataSnapshot(), applyData);
    synchronizeAndCheck();
}

// Each round works on a fresh snapshot, because the resize check at the end of the previous round
// may have replaced the arrays. A power of zero or less does nothing.
void _SimulationCudaFacade::applyCataclysm(int power)
{
    for (int i = 0; i < power; ++i) {
        EditKernelsService::get().applyCataclysm(_settings.gpuSettings, getDataSnapshot());
        synchronizeAndCheck();
        resizeArraysIfNecessary();
    }
}

// Selection calls take the snapshot without time-step buffers, so picking something in a paused
// world does not allocate the spare arrays again.
void _SimulationCudaFacade::setSelection(RealVector2D const& position, float radius)
{
    SelectionKernelsService::get().setSelection(_settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers(), PointSelectionData{toFloat2(position), radius});
    synchronizeAndCheck();
}

void _SimulationCudaFacade::switchSelection(RealVector2D const& position, float radius)
{
    SelectionKernelsService::get().switchSelection(
        _settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers(), PointSelectionData{toFloat2(position), radius});
    synchronizeAndCheck();
}

void _SimulationCudaFacade::setSelectionInArea(RealVector2D const& startPos, RealVector2D const& endPos)
{
    SelectionKernelsService::get().setSelectionInArea(
        _settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers(), AreaSelectionData{toFloat2(startPos), toFloat2(endPos)});
    synchronizeAndCheck();
}

void _SimulationCudaFacade::removeSelection()
{
    SelectionKernelsService::get().removeSelection(_settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers());
    synchronizeAndCheck();
    updateStatistics();
}

void _SimulationCudaFacade::updateSelection()
{
    SelectionKernelsService::get().updateSelection(_settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers());
    synchronizeAndCheck();
}

void _SimulationCudaFacade::shallowUpdateSelectedObjects(ShallowUpdateSelectionData const& updateData)
{
    EditKernelsService::get().shallowUpdateSelectedObjects(_settings.gpuSettings, getDataSnapshot(), updateData);
    synchronizeAndCheck();
    updateStatistics();
}

// The kernels write into a single record on the device that every call overwrites; the caller gets
// a host copy, read after synchronizing.
SelectionResult _SimulationCudaFacade::getSelectionShallowData()
{
    EditKernelsService::get().getSelectionShallowData(_settings.gpuSettings, getDataSnapshotWithoutTimestepBuffers(), _selectionResult);
    synchronizeAndCheck();
    return readDeviceValue(_selectionResult);
}

void _SimulationCudaFacade::updateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view)
{
    // Pending parameters are applied here too, so a change shows in a paused world without waiting
    // for a time step.
    applyChangedParameters();
    KernelProfiler::ScopedCategory category(KernelCategory::Rendering);
    GeometryKernelsService::get().updateGeometryBuffers(_settings, getDataSnapshotWithoutTimestepBuffers(), *_cudaGeometryBuffers, geometryBuffers, view);
}

bool _SimulationCudaFacade::testGeometryBufferInterop(GeometryBuffers const& geometryBuffers)
{
    // Asks for the device anew instead of using _deviceInfo, so the test does not depend on what
    // the constructor stored.
    if (GpuRuntime::setDevice(::getDeviceInfo().index) != GpuSuccess) {
        // Takes the error of the failed selection away, so that a later check does not report it
        // for an unrelated call.
        GpuRuntime::getLastError();
        return false;
    }
    return GeometryKernelsService::get().checkInterop(geometryBuffers);
}

void _SimulationCudaFacade::testOnly_mutate(uint64_t objectId)
{
    // Outside the step loop nothing else would apply pending parameters, so the test calls do it
    // themselves before launching.
    applyChangedParameters();
    TestKernelsService::get().testOnly_mutate(_settings.gpuSettings, getDataSnapshot(), *_statistics, objectId);
    synchronizeAndCheck();
    resizeArraysIfNecessary();
}

void _SimulationCudaFacade::testOnly_voidUnreachableNodes(uint64_t objectId)
{
    applyChangedParameters();
    TestKernelsService::get().testOnly_voidUnreachableNodes(_settings.gpuSettings, getDataSnapshot(), objectId);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::testOnly_removeUnreachableGenesFromRoot(uint64_t objectId)
{
    applyChangedParameters();
    TestKernelsService::get().testOnly_removeUnreachableGenesFromRoot(_settings.gpuSettings, getDataSnapshot(), objectId);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::testOnly_removeGeneCycles(uint64_t objectId)
{
    applyChangedParameters();
    TestKernelsService::get().testOnly_removeGeneCycles(_settings.gpuSettings, getDataSnapshot(), objectId);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::testOnly_limitGenesWithSeparation(uint64_t objectId)
{
    applyChangedParameters();
    TestKernelsService::get().testOnly_limitGenesWithSeparation(_settings.gpuSettings, getDataSnapshot(), objectId);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::testOnly_createConnection(uint64_t objectId1, uint64_t objectId2)
{
    applyChangedParameters();
    TestKernelsService::get().testOnly_createConnection(_settings.gpuSettings, getDataSnapshot(), objectId1, objectId2);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::testOnly_createConnectionWithAbsAngle(
    uint64_t objectId1,
    uint64_t objectId2,
    float distance,
    float angleOnObject1,
    float angleOnObject2)
{
    applyChangedParameters();
    TestKernelsService::get().testOnly_createConnectionWithAbsAngle(
        _settings.gpuSettings, getDataSnapshot(), objectId1, objectId2, distance, angleOnObject1, angleOnObject2);
    synchronizeAndCheck();
}

bool _SimulationCudaFacade::testOnly_isDataValid()
{
    applyChangedParameters();
    auto result = TestKernelsService::get().testOnly_isDataValid(_settings.gpuSettings, getDataSnapshot());
    synchronizeAndCheck();
    return result;
}

void _SimulationCudaFacade::testOnly_cleanupAfterTimestep()
{
    applyChangedParameters();
    GarbageCollectorKernelsService::get().cleanupAfterTimestep(_settings.gpuSettings, getDataSnapshot());
    synchronizeAndCheck();
}

void _SimulationCudaFacade::testOnly_cleanupAfterDataManipulation()
{
    applyChangedParameters();
    GarbageCollectorKernelsService::get().cleanupAfterDataManipulation(_settings.gpuSettings, getDataSnapshot());
    synchronizeAndCheck();
}

void _SimulationCudaFacade::testOnly_resizeArrays(ArraySizesForGpuEntities const& sizes)
{
    applyChangedParameters();
    // The sizes count as demand on top of the present content, as in every resize, and no check is
    // made whether growing is necessary.
    resizeArrays(sizes);
}

// Uploads the parameters already in force; pending ones are left for applyChangedParameters.
void _SimulationCudaFacade::uploadCurrentParameters()
{
    std::lock_guard lock(_parameterMutex);
    uploadSimulationParameters(_settings.simulationParameters);
}

// Keeps the answer on the host, so the step loop can pass it on after each step without a device
// read. Whatever adds, replaces or removes content has to call this, or the loop works with an
// outdated answer.
void _SimulationCudaFacade::refreshWorldHasSpawningPoints()
{
    _worldHasSpawningPoints = getDataSnapshotWithoutTimestepBuffers().entities.spawningPoints.getNumEntries_host() != 0;
}

void _SimulationCudaFacade::addGpuInfoToProfile()
{
    auto& profiler = KernelProfiler::get();
    profiler.setInfo("gpu", _deviceInfo.name);
    GpuDeviceDesc desc;
    if (GpuRuntime::getDeviceDesc(&desc, _deviceInfo.index) == GpuSuccess) {
        profiler.setInfo(
            "compute capability / SMs",
            std::to_string(desc._computeCapabilityMajor) + "." + std::to_string(desc._computeCapabilityMinor) + " / "
                + std::to_string(desc._multiprocessorCount));
        profiler.setInfo("total GPU memory [MB]", std::to_string(desc._totalMemoryBytes >> 20));
    }
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    // Each device query is optional: if it fails, its entries are left out of the profile and the
    // rest is still written.
    if (GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes) == GpuSuccess) {
        profiler.setInfo("free GPU memory [MB]", std::to_string(freeBytes >> 20));
    }
    profiler.setInfo("acquired GPU memory [MB]", std::to_string(CudaMemoryManager::getInstance().getSizeOfAcquiredMemory() >> 20));
    auto const numBlocks = _settings.gpuSettings.numBlocks;
    profiler.setInfo("numBlocks", std::to_string(numBlocks));
    profiler.setInfo("world size", std::to_string(_settings.worldSize.x) + " x " + std::to_string(_settings.worldSize.y));
    char smoothingLength[64];
    std::snprintf(smoothingLength, sizeof(smoothingLength), "%f", _settings.simulationParameters.smoothingLength.baseValue);
    profiler.setInfo("smoothing length", smoothingLength);
    auto const& entities = getDataSnapshotWithoutTimestepBuffers().entities;
    auto const numObjects = entities.objects.getNumEntries_host();
    profiler.setInfo("objects (used / capacity)", std::to_string(numObjects) + " / " + std::to_string(entities.objects.getCapacity_host()));
    profiler.setInfo("energy particles", std::to_string(entities.energies.getNumEntries_host()) + " / " + std::to_string(entities.energies.getCapacity_host()));
    profiler.setInfo(
        "heap (used / capacity)", std::to_string(readDeviceValue(entities.heap.numBytes)) + " / " + std::to_string(readDeviceValue(entities.heap.capacity)));
    // The divisor is at least 1, so zero blocks cause no division by zero; the result is rounded
    // down, for example 10000 objects on 256 blocks give 39.
    profiler.setInfo("objects per block", std::to_string(numObjects / std::max<uint64_t>(1, numBlocks)));
}

// For steps and edits that need the spare arrays and scratch heap: makes them again if they were
// released, which can fail for lack of memory. It takes the data mutex itself, so a caller must
// not hold it.
SimulationData _SimulationCudaFacade::getDataSnapshot()
{
    ensureTimestepBuffers();
    return getDataSnapshotWithoutTimestepBuffers();
}

// Returns a copy of the record, not of the arrays it points to, so it goes stale with the next
// resize. Use it where the spare arrays are not touched, as in reads, selections and statistics.
SimulationData _SimulationCudaFacade::getDataSnapshotWithoutTimestepBuffers() const
{
    std::lock_guard lock(_dataMutex);
    return *_data;
}

// A lack of memory here refuses the time step or edit before it changes anything.
void _SimulationCudaFacade::ensureTimestepBuffers()
{
    if (!_data->timestepBuffersReleased) {
        return;
    }
    {
        std::lock_guard lock(_dataMutex);
        _data->restoreTimestepBuffers();
    }
    log(LogPriority::Important, "spare arrays and scratch heap made again");
    logMemoryUsage();
}

// Gives back the spare arrays, both transfer blocks and the cached random tables, and returns the
// bytes freed. The device share is the drop in acquired memory, so 900 MB before and 600 MB after
// count as 300 MB. Calling it twice in a row is allowed: arrays already released are skipped.
uint64_t _SimulationCudaFacade::releaseSpareMemory()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    auto const deviceBytesBefore = memoryManager.getSizeOfAcquiredMemory();
    if (!_data->timestepBuffersReleased) {
        std::lock_guard lock(_dataMutex);
        _data->releaseTimestepBuffers();
    }
    _cudaTOProvider->release();
    auto const deviceBytes = deviceBytesBefore - memoryManager.getSizeOfAcquiredMemory();
    auto const hostBytes = _toProvider->release() + releaseRandomNumberTables();
    if (deviceBytes + hostBytes != 0) {
        log(LogPriority::Important,
            "gave back " + StringHelper::formatByteSize(deviceBytes + hostBytes) + " that the engine makes again when a time step or an edit needs it");
    }
    return deviceBytes + hostBytes;
}

// The blocks are sized by what they hold, not by the capacities of the other block: those keep the largest world ever
// transferred, and a small world would take as much memory for its copy.
TOs _SimulationCudaFacade::provideDeviceTOsFor(DataTO const& hostTO)
{
    auto deviceTO = _cudaTOProvider->provideDataTO(getCounts(hostTO, [](uint64_t const* count) { return *count; }));
    copyTOsHostToDevice(deviceTO, hostTO);
    return deviceTO;
}

DataTO _SimulationCudaFacade::copyToNewHostTOs(TOs const& deviceTO)
{
    // The counts lie on the device, so each one is fetched by its own small read, and the kernels
    // that wrote them must have finished before.
    auto hostTO = _TOProvider::createDataTO(getCounts(deviceTO, [](uint64_t const* count) { return readDeviceValue(count); }));
    copyTOsDeviceToHost(hostTO, deviceTO);
    return hostTO;
}

// Kernels run asynchronously, so a failure inside one shows only once the device is synchronized.
// The second check catches an error that was recorded by an earlier call, such as a launch, and
// not returned by the synchronization.
void _SimulationCudaFacade::synchronizeAndCheck()
{
    checkForCudaError(GpuRuntime::synchronizeDevice());
    checkForCudaError(GpuRuntime::getLastError());
}
