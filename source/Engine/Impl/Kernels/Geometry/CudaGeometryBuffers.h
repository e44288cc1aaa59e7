#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Interface/GeometryBuffers.h"
#include "GpuRuntime/GpuRuntime.h"

// The engine's view of the renderer's geometry buffers: the ten device addresses the geometry kernels
// write to. They are either the renderer's buffers imported into the GPU runtime (re-imported when the
// renderer has resized one) or device buffers of our own whose used part is uploaded afterwards.
// Used only on the thread that holds the GPU.
class CudaGeometryBuffers
{
public:
    CudaGeometryBuffers() = default;
    ~CudaGeometryBuffers();
    CudaGeometryBuffers(CudaGeometryBuffers const&) = delete;
    CudaGeometryBuffers& operator=(CudaGeometryBuffers const&) = delete;

    // Returns the runtime's error code; on a failure no import is left behind.
    int32_t importBuffers(GeometryBuffers const& geometryBuffers);
    void releaseImports();

    void provideDeviceBuffers(GeometryBuffers const& geometryBuffers);
    void copyToGeometryBuffers(GeometryBuffers const& geometryBuffers, NumRenderObjects const& numRenderObjects);

    void release();

    // The address the kernels write the type's elements to: imported or own, null before either.
    void* getBuffer(GeometryBufferType type) const { return _buffers[type]; }

private:
    void releaseImport(GeometryBufferType type);

    void* _buffers[GeometryBufferType_Count] = {};
    std::weak_ptr<_GeometryBuffers> _importedGeometryBuffers;
    uint64_t _importedGeneration[GeometryBufferType_Count] = {};
    GpuExternalMemory _externalMemory[GeometryBufferType_Count] = {};
    void* _mappedBuffers[GeometryBufferType_Count] = {};
    uint8_t* _deviceBuffers[GeometryBufferType_Count] = {};
    uint64_t _deviceBufferBytes[GeometryBufferType_Count] = {};
    std::vector<uint8_t> _hostBuffer;
};
