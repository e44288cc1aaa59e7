#pragma once

#include <cstdint>
#include <optional>

#include "Base/Vector2D.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/EditData.cuh"
#include "Engine/Impl/Kernels/Entities/SelectionResult.cuh"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"
#include "Engine/Interface/ShallowUpdateSelectionData.h"
#include "GpuRuntime/GpuSettings.h"

// Every edit of the world on the current selection or on single entities, as fixed kernel sequences on the
// default stream. Used only by the GPU facade on the thread that holds the GPU.
class EditKernelsService
{
public:
    static EditKernelsService& get();

    void init();
    void shutdown();

    void shallowUpdateSelectedObjects(GpuSettings const& settings, SimulationData const& data, ShallowUpdateSelectionData const& updateData);
    // Flattens the selection into one contiguous piece; returns the anchor centre.
    float2 placeSelectionWithAnchors(GpuSettings const& settings, SimulationData const& data);
    void disconnectSelectionFromRemainings(GpuSettings const& settings, SimulationData const& data);
    void connectSelection(GpuSettings const& settings, SimulationData const& data, bool includeClusters, bool amongSelected);
    void connectSelectedObjects(GpuSettings const& settings, SimulationData const& data, bool includeClusters);
    void reconnectSelectedObjects(GpuSettings const& settings, SimulationData const& data);
    void cutConnections(
        GpuSettings const& settings,
        SimulationData const& data,
        RealVector2D const& from,
        RealVector2D const& to,
        bool onlySelected,
        bool includeClusters);
    void removeSelectedObjects(GpuSettings const& settings, SimulationData const& data, bool includeClusters);
    void relaxSelectedObjects(GpuSettings const& settings, SimulationData const& data, bool includeClusters);
    void uniformVelocities(GpuSettings const& settings, SimulationData const& data, bool includeClusters);
    void makeSticky(GpuSettings const& settings, SimulationData const& data, bool includeClusters);
    void removeStickiness(GpuSettings const& settings, SimulationData const& data, bool includeClusters);
    void setStatic(GpuSettings const& settings, SimulationData const& data, bool value, bool includeClusters);
    void setDetached(GpuSettings const& settings, SimulationData const& data, bool value);
    void colorSelectedObjects(GpuSettings const& settings, SimulationData const& data, uint8_t color, bool includeClusters);
    // Transfer objects holding exactly one object, particle or spawning point (device block).
    void changeSimulationData(GpuSettings const& settings, SimulationData const& data, TOs const& to);
    // Transfer objects holding one genome (device block); returns the number of creatures that received it.
    int injectGenome(GpuSettings const& settings, SimulationData const& data, TOs const& to);
    void applyForce(GpuSettings const& settings, SimulationData const& data, ApplyForceData const& forceData);
    void applyCataclysm(GpuSettings const& settings, SimulationData const& data);
    // The result stays in the device record; the caller synchronises and copies it back.
    void getSelectionShallowData(GpuSettings const& settings, SimulationData const& data, SelectionResult* result);

private:
    EditKernelsService() = default;

    bool readChangeFlag();
    void runConnectionChanges(int numBlocks, SimulationData const& data);

    int* _changeFlag = nullptr;
    int* _injectedCreatures = nullptr;
    float2* _centerSum = nullptr;
    int* _centerCount = nullptr;
    float2* _velocitySum = nullptr;
    int* _velocityCount = nullptr;
    float4* _angleSums = nullptr;
    Genome** _injectedGenome = nullptr;
};
