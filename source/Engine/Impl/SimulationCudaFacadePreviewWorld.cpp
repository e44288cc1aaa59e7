#include "SimulationCudaFacade.h"

#include <algorithm>
#include <chrono>

#include "Engine/Impl/DataAccessKernelsService.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/SimulationKernelsService.h"
#include "Engine/Impl/TOTransfer.h"

// The preview world: a small second world on the same GPU into which the genome views put a creature to
// let it grow. It shares the constant-memory parameter record with the simulation, so every preview
// computation uploads the preview parameters first and the simulation's own ones afterwards.

namespace
{
    constexpr IntVector2D PreviewUpperLeft{-10, -10};
    constexpr IntVector2D PreviewLowerRight{10010, 210};
    // The least the preview world holds: room for the cells that the genome views let grow beside their seeds.
    constexpr ArraySizesForGpuEntities PreviewCapacities{.objects = 10000, .energies = 10000, .heap = 10000000, .spawningPoints = 100};

    // Content set into the preview world takes at most half of each array, as in the world, so that the creatures
    // it grows find room in the time steps after it; the arrays never shrink below the least or below what they are.
    ArraySizesForGpuEntities calcPreviewCapacitiesFor(ArraySizesForGpuEntities const& demand, ArraySizesForGpuEntities const& current)
    {
        auto const grown = [](uint64_t least, uint64_t wanted, uint64_t held) { return std::max({least, 2 * wanted, held}); };
        return {
            .objects = grown(PreviewCapacities.objects, demand.objects, current.objects),
            .energies = grown(PreviewCapacities.energies, demand.energies, current.energies),
            .heap = grown(PreviewCapacities.heap, demand.heap, current.heap),
            .spawningPoints = grown(PreviewCapacities.spawningPoints, demand.spawningPoints, current.spawningPoints)};
    }
}

void _SimulationCudaFacade::resizePreviewArrays()
{
    _previewData->resize(PreviewCapacities);
}

// The arrays only grow: the genome views set the preview world again after every edit.
void _SimulationCudaFacade::resizePreviewArraysFor(ArraySizesForGpuEntities const& demand)
{
    auto const current = _previewData->getEntityCapacities();
    auto const capacities = calcPreviewCapacitiesFor(demand, current);
    if (capacities != current) {
        _previewData->resize(capacities);
    }
}

void _SimulationCudaFacade::initPreviewSettings()
{
    _previewSettings.worldSize = {10000, 200};
    auto& parameters = _previewSettings.simulationParameters;
    parameters = SimulationParameters();
    parameters.friction.baseValue = 0.01f;
    parameters.maxVelocity.baseValue = 0.02f;
    for (int color = 0; color < MAX_COLORS; ++color) {
        parameters.radiationType1Strength.baseValue.values[color] = 0;
        parameters.radiationType2Strength.baseValue.values[color] = 0;
    }
    _previewSettings.gpuSettings = GpuSettings{.numBlocks = 16, .warpsPerFluidBlock = 1};
}

DataTO _SimulationCudaFacade::getPreviewData()
{
    auto& dataAccess = DataAccessKernelsService::get();
    auto deviceTO = _cudaTOProvider->provideDataTO(dataAccess.estimateCapacityNeededForTO(_settings.gpuSettings, *_previewData));
    dataAccess.getData(_settings.gpuSettings, *_previewData, PreviewUpperLeft, PreviewLowerRight, deviceTO);
    synchronizeAndCheck();
    return copyToNewHostTOs(deviceTO);
}

void _SimulationCudaFacade::setPreviewData(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    auto& dataAccess = DataAccessKernelsService::get();
    resizePreviewArraysFor(dataAccess.estimateCapacityNeededForGpu(_settings.gpuSettings, deviceTO));
    dataAccess.clearData(_settings.gpuSettings, *_previewData);
    dataAccess.setData(_settings.gpuSettings, *_previewData, deviceTO, false);
    synchronizeAndCheck();
}

void _SimulationCudaFacade::calcPreviewTimesteps(int count, bool detailedSimulation)
{
    uploadSimulationParameters(_previewSettings.simulationParameters);
    for (int i = 0; i < count; ++i) {
        previewTimestep(false, detailedSimulation);
    }
    uploadCurrentParameters();
}

void _SimulationCudaFacade::calcPreviewTimestepsForDuration(int64_t durationMs, bool detailedSimulation)
{
    uploadSimulationParameters(_previewSettings.simulationParameters);
    auto const start = std::chrono::steady_clock::now();
    do {
        previewTimestep(false, detailedSimulation);
    } while (std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() < durationMs * 1000);
    uploadCurrentParameters();
}

void _SimulationCudaFacade::calcSinglePreviewTimestep(bool detailedSimulation)
{
    uploadSimulationParameters(_previewSettings.simulationParameters);
    previewTimestep(true, detailedSimulation);
    uploadCurrentParameters();
}

void _SimulationCudaFacade::setPreviewTimestep(uint64_t timestep)
{
    _previewTimestep = timestep;
    writeDeviceValue(_previewData->timestep, timestep);
}

void _SimulationCudaFacade::previewTimestep(bool forceCellFunctions, bool detailedSimulation)
{
    SimulationKernelsService::get().calcPreviewTimestep(
        _previewSettings, *_previewData, *_previewStatistics, _previewTimestep, forceCellFunctions, detailedSimulation);
    synchronizeAndCheck();
    ++_previewTimestep;
}
