#pragma once

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/SelectionData.cuh"
#include "GpuRuntime/GpuSettings.h"

// Sets and clears the selection marks on the GPU. After every selection by point or area the selection is
// rolled out over the connections, so whole connected bodies are marked. Used only on the thread that holds
// the GPU; launches run on the default stream.
class SelectionKernelsService
{
public:
    static SelectionKernelsService& get();

    void init();
    void shutdown();

    // Keeps the existing selection when the point hits a selected entity.
    void setSelection(GpuSettings const& settings, SimulationData const& data, PointSelectionData const& pointData);
    void switchSelection(GpuSettings const& settings, SimulationData const& data, PointSelectionData const& pointData);
    void setSelectionInArea(GpuSettings const& settings, SimulationData const& data, AreaSelectionData const& areaData);
    void removeSelection(GpuSettings const& settings, SimulationData const& data);
    void updateSelection(GpuSettings const& settings, SimulationData const& data);
    void rolloutSelection(GpuSettings const& settings, SimulationData const& data);

private:
    SelectionKernelsService() = default;

    int* _rolloutChanged = nullptr;
    int* _existsSelection = nullptr;
};
