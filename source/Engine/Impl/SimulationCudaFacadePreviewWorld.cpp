#include "SimulationCudaFacade.h"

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
    constexpr ArraySizesForGpuEntities PreviewCapacities{.objects = 10000, .energies = 10000, .heap = 10000000, .spawningPoints = 100};
    // A read of the preview world takes a transfer block of its own size: the block may have been given back since a
    // larger transfer made it.
    constexpr ArraySizesForTOs PreviewReadCapacities{
        .creatures = 1000,
        .genomes = 1000,
        .genes = 1000,
        .nodes = 10000,
        .objects = PreviewCapacities.objects,
        .energies = PreviewCapacities.energies,
        .heap = PreviewCapacities.heap,
        .spawningPoints = PreviewCapacities.spawningPoints};
}

void _SimulationCudaFacade::resizePreviewArrays()
{
    _previewData->resize(PreviewCapacities);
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
    auto deviceTO = _cudaTOProvider->provideDataTO(PreviewReadCapacities);
    DataAccessKernelsService::get().getData(_settings.gpuSettings, *_previewData, PreviewUpperLeft, PreviewLowerRight, deviceTO);
    synchronizeAndCheck();
    return copyToNewHostTOs(deviceTO);
}

void _SimulationCudaFacade::setPreviewData(DataTO const& dataTO)
{
    auto deviceTO = provideDeviceTOsFor(dataTO);
    auto& dataAccess = DataAccessKernelsService::get();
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
