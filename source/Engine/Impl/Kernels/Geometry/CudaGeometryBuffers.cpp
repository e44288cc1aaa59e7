/*
 * Supplies the addresses for the geometry kernels in one of two ways and publishes them in
 * _buffers, where the latest successful call wins. importBuffers maps the renderer's memory, so
 * the kernels write straight into it. provideDeviceBuffers offers separate device memory, and
 * copyToGeometryBuffers must then carry the results over through host memory.
 */
#include "CudaGeometryBuffers.h"

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "GpuRuntime/CudaErrorState.h"

CudaGeometryBuffers::~CudaGeometryBuffers()
{
    release();
}

int32_t CudaGeometryBuffers::importBuffers(GeometryBuffers const& geometryBuffers)
{
    // The weak pointer does not keep the renderer's buffers alive. If they are gone, lock() gives
    // null, which differs from the new ones, and the old imports are dropped.
    if (_importedGeometryBuffers.lock() != geometryBuffers) {
        releaseImports();
        _importedGeometryBuffers = geometryBuffers;
    }
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        // Only a type that is unmapped or has a new generation is imported again; the others keep
        // their mapping.
        if (_mappedBuffers[type] && _importedGeneration[type] == geometryBuffers->getGeneration(type)) {
            continue;
        }
        releaseImport(type);
        auto handle = geometryBuffers->getExternalMemoryHandle(type);
        GpuExternalMemoryDesc desc{._mappedPointer = handle.handle, ._sizeBytes = handle.sizeBytes, ._dedicated = handle.dedicated};
        auto error = GpuRuntime::importExternalMemory(&_externalMemory[type], desc);
        if (error == GpuSuccess) {
            error = GpuRuntime::getMappedBuffer(&_mappedBuffers[type], _externalMemory[type], 0, geometryBuffers->getCapacity(type) * getElementSize(type));
        }
        if (error != GpuSuccess) {
            // Drops the imports of all types, even those still valid, so the next call starts from
            // scratch.
            releaseImports();
            return error;
        }
        _importedGeneration[type] = geometryBuffers->getGeneration(type);
    }
    // Done for every type, also the skipped ones, as provideDeviceBuffers may have replaced their
    // addresses meanwhile.
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        _buffers[type] = _mappedBuffers[type];
    }
    return GpuSuccess;
}

void CudaGeometryBuffers::releaseImport(GeometryBufferType type)
{
    // After a recorded GPU error the runtime is not called any more, but the pointers are still
    // cleared. Otherwise the mapping must be freed before the external memory it belongs to.
    if (!CudaErrorState::get()) {
        if (_mappedBuffers[type]) {
            GpuRuntime::free(_mappedBuffers[type]);
        }
        if (_externalMemory[type]) {
            GpuRuntime::destroyExternalMemory(_externalMemory[type]);
        }
    }
    _mappedBuffers[type] = nullptr;
    _externalMemory[type] = nullptr;
}

void CudaGeometryBuffers::releaseImports()
{
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        releaseImport(type);
        // Clears the address even if it was an own device buffer; provideDeviceBuffers must then
        // publish it again.
        _buffers[type] = nullptr;
    }
    _importedGeometryBuffers.reset();
}

void CudaGeometryBuffers::provideDeviceBuffers(GeometryBuffers const& geometryBuffers)
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        auto requiredBytes = geometryBuffers->getCapacity(type) * getElementSize(type);
        // Buffers only grow, and growing does not keep their content.
        if (_deviceBufferBytes[type] < requiredBytes) {
            // The larger buffer comes first: when it cannot be had, the old one and its size stay.
            uint8_t* grown = nullptr;
            memoryManager.acquireMemory(requiredBytes, grown);
            memoryManager.freeMemory(_deviceBuffers[type]);
            _deviceBuffers[type] = grown;
            _deviceBufferBytes[type] = requiredBytes;
        }
        _buffers[type] = _deviceBuffers[type];
    }
}

void CudaGeometryBuffers::copyToGeometryBuffers(GeometryBuffers const& geometryBuffers, NumRenderObjects const& numRenderObjects)
{
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        auto numBytes = getNumElements(numRenderObjects, type) * getElementSize(type);
        if (numBytes == 0) {
            continue;
        }
        // One host buffer serves all types in turn and never shrinks here, so upload must be done
        // with the bytes when it returns.
        if (_hostBuffer.size() < numBytes) {
            _hostBuffer.resize(numBytes);
        }
        copyDeviceToHost(_hostBuffer.data(), _deviceBuffers[type], numBytes);
        geometryBuffers->upload(type, _hostBuffer.data(), numBytes);
    }
}

void CudaGeometryBuffers::release()
{
    releaseImports();
    auto& memoryManager = CudaMemoryManager::getInstance();
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        memoryManager.freeMemory(_deviceBuffers[type]);
        // With size 0, a later provideDeviceBuffers acquires new memory instead of reusing the
        // freed buffer.
        _deviceBufferBytes[type] = 0;
        _buffers[type] = nullptr;
    }
}
