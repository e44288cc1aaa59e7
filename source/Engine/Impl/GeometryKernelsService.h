#pragma once

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Geometry/CudaGeometryBuffers.h"
#include "Engine/Impl/SimulationSettings.h"
#include "Engine/Interface/GeometryBuffers.h"

// Launches the geometry kernels that turn the world into the renderer's vertex and index buffers, and owns
// the device block the kernels count into. Used only on the thread that holds the GPU; launches run on
// the default stream.
class GeometryKernelsService
{
public:
    static GeometryKernelsService& get();

    void init();
    void shutdown();

    // Whether the GPU runtime can write into these buffers directly; answers false on any error.
    bool checkInterop(GeometryBuffers const& geometryBuffers);

    // Moves every position into the window that the view shows (borderless rendering) or into the world.
    void correctPositionsForRendering(SimulationSettings const& settings, SimulationData const& data, GeometryView const& view);
    void resetPositionCorrection(SimulationSettings const& settings, SimulationData const& data);

    NumRenderObjects countRenderObjects(SimulationSettings const& settings, SimulationData const& data, GeometryView const& view);
    void extractGeometry(SimulationSettings const& settings, SimulationData const& data, CudaGeometryBuffers& cudaGeometryBuffers, GeometryView const& view);

    // One frame: correct positions, count, size the renderer's buffers, extract into the imported buffers
    // (interop) or into device buffers that are then uploaded, and move the positions back into the world.
    // Throws on import and kernel errors.
    void updateGeometryBuffers(
        SimulationSettings const& settings,
        SimulationData const& data,
        CudaGeometryBuffers& cudaGeometryBuffers,
        GeometryBuffers const& geometryBuffers,
        GeometryView const& view);

private:
    GeometryKernelsService() = default;

    NumRenderObjects* _numRenderObjects = nullptr;  // device counter block
};
