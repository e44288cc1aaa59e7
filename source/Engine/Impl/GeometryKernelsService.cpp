/*
 * Turns the world's state on the GPU into the vertex and index buffers that the renderer draws. A
 * frame first shifts the positions into a window around the view, then launches extraction kernels
 * without a buffer to count their output, lets the host provide enough capacity, and launches them
 * again to write. Both passes use the same device counters, so they must not overlap. The result
 * goes straight into imported graphics memory or, without interop, through device buffers that are
 * copied afterwards; then the positions are shifted back.
 */
#include "Engine/Impl/GeometryKernelsService.h"

#include <algorithm>
#include <mutex>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Geometry/GeometryKernels.cuh"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/LaunchKernel.h"

namespace
{
    // Threads per block for the kernels launched with numBlocks blocks: 1000 blocks give 8000
    // threads.
    constexpr int BlockSize = 8;

    float2 toFloat2(RealVector2D const& value)
    {
        return {value.x, value.y};
    }

    GeometryExtractionContext createContext(SimulationSettings const& settings, GeometryView const& view)
    {
        // The margin is the largest maxDistance value but at least 10: values 4 and 12.5 give
        // 12.5, values 2 and 3 give 10.
        auto margin = 10.0f;
        for (auto value : settings.simulationParameters.maxDistance.baseValue.values) {
            margin = std::max(margin, value);
        }
        return {toFloat2(view.topLeft), toFloat2(view.bottomRight), margin};
    }

    // A window of one world size centred on the view when the view is smaller than the world.
    float2 calcRenderingOffset(SimulationData const& data, GeometryView const& view)
    {
        // For a world 1000 wide and a view from 200 to 600, the slack is (1000 - 400) / 2 = 300
        // and the window starts at -100, so it ends at 900 with the view in its middle. A view
        // from -100 to 1300 is wider than the world; the slack would be -200, is cut to 0, and the
        // window starts at the view's left edge.
        auto offset = [](float topLeft, float bottomRight, float worldSize) { return topLeft - std::max(0.0f, (worldSize - (bottomRight - topLeft)) / 2); };
        return {
            offset(view.topLeft.x, view.bottomRight.x, data.worldGeometry.floatWidth),
            offset(view.topLeft.y, view.bottomRight.y, data.worldGeometry.floatHeight)};
    }

    // Forms only the address of a counter; the block is device memory and must not be read here.
    // The cast is needed where uint64_t is unsigned long, a distinct type of the same size.
    unsigned long long* counterOf(NumRenderObjects* block, uint64_t NumRenderObjects::*member)
    {
        return reinterpret_cast<unsigned long long*>(&(block->*member));
    }

    // Energy particles first, so that each kind is one range of the vertices.
    void extractFluidParticles(
        SimulationSettings const& settings,
        SimulationData const& data,
        FluidParticleVertexData* buffer,
        NumRenderObjects* counters,
        GeometryExtractionContext const& context)
    {
        auto numBlocks = settings.gpuSettings.numBlocks;
        auto counter = counterOf(counters, &NumRenderObjects::fluidParticles);
        // Both kernels advance the same counter, so the fluid entries follow the energy ones, and
        // the second counter tells where the first range ends. With 30 energy particles and 50
        // fluid entries, the ranges are 0 to 29 and 30 to 79.
        KIVO_LAUNCH_KERNEL(
            cudaExtractEnergyParticleData,
            numBlocks,
            BlockSize,
            nullptr,
            data,
            buffer,
            counter,
            counterOf(counters, &NumRenderObjects::energyParticles),
            context);
        KIVO_LAUNCH_KERNEL(cudaExtractFluidData, numBlocks, BlockSize, nullptr, data, buffer, counter, context);
    }

    // The cast is unchecked: the caller has to name the element type that belongs to the buffer
    // type.
    template <typename T>
    T* bufferOf(CudaGeometryBuffers const& buffers, GeometryBufferType type)
    {
        return static_cast<T*>(buffers.getBuffer(type));
    }
}

GeometryKernelsService& GeometryKernelsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static GeometryKernelsService instance;
    return instance;
}

void GeometryKernelsService::init()
{
    CudaMemoryManager::getInstance().acquireMemory(1, _numRenderObjects);
    setDeviceMemory(_numRenderObjects, 0, sizeof(NumRenderObjects));
}

void GeometryKernelsService::shutdown()
{
    CudaMemoryManager::getInstance().freeMemory(_numRenderObjects);
}

// Tests whether both sides see the same memory: a pattern is written through the GPU import and
// read back through the graphics download. This overwrites the first 256 bytes of the objects
// buffer, which must be at least that large.
bool GeometryKernelsService::checkInterop(GeometryBuffers const& geometryBuffers)
{
    constexpr uint64_t TestBytes = 256;
    auto result = false;
    CudaGeometryBuffers testBuffers;
    try {
        // The order matters: the buffer can be fetched only after a successful import, and the
        // write must have finished before the download.
        if (testBuffers.importBuffers(geometryBuffers) == GpuSuccess
            && GpuRuntime::set(testBuffers.getBuffer(GeometryBufferType_Objects), 0xA5, TestBytes) == GpuSuccess
            && GpuRuntime::synchronizeDevice() == GpuSuccess) {
            // Zeroed, so a download that delivers nothing fails the comparison. The 256 bytes of
            // 0xA5 are compared as 64 words of 0xA5A5A5A5.
            uint32_t words[TestBytes / sizeof(uint32_t)] = {};
            geometryBuffers->download(GeometryBufferType_Objects, words, TestBytes);
            result = std::all_of(std::begin(words), std::end(words), [](uint32_t word) { return word == 0xA5A5A5A5u; });
        }
    } catch (...) {
        result = false;
    }
    testBuffers.release();
    // Fetching the last error also resets it, as in the CUDA runtime, so a failed test does not
    // show up in a later error check.
    GpuRuntime::getLastError();
    return result;
}

// Rewrites the positions in the world's device memory, so a call has to be followed by
// resetPositionCorrection before the simulation goes on.
void GeometryKernelsService::correctPositionsForRendering(SimulationSettings const& settings, SimulationData const& data, GeometryView const& view)
{
    KIVO_LAUNCH_KERNEL(cudaCorrectPositionsForRendering, settings.gpuSettings.numBlocks, BlockSize, nullptr, data, calcRenderingOffset(data, view));
}

void GeometryKernelsService::resetPositionCorrection(SimulationSettings const& settings, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaCorrectPositionsForRendering, settings.gpuSettings.numBlocks, BlockSize, nullptr, data, float2{0, 0});
}

NumRenderObjects GeometryKernelsService::countRenderObjects(SimulationSettings const& settings, SimulationData const& data, GeometryView const& view)
{
    auto context = createContext(settings, view);
    auto numBlocks = settings.gpuSettings.numBlocks;
    auto counters = _numRenderObjects;
    // The counters add up, so totals of the previous frame would otherwise be included.
    setDeviceMemory(counters, 0, sizeof(NumRenderObjects));
    KIVO_LAUNCH_KERNEL(cudaExtractObjectData, numBlocks, BlockSize, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::objects), context);
    extractFluidParticles(settings, data, nullptr, counters, context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractSelectedObjectData, numBlocks, BlockSize, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::selectedObjects), context);
    KIVO_LAUNCH_KERNEL(cudaExtractLineIndices, numBlocks, BlockSize, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::lineIndices), context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractTriangleIndices, numBlocks, BlockSize, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::triangleIndices), context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractSelectedConnectionData, numBlocks, BlockSize, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::connectionArrows), context);
    KIVO_LAUNCH_KERNEL(cudaExtractAttackEventData, numBlocks, BlockSize, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::attackEvents), context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractDetonationEventData, numBlocks, BlockSize, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::detonationEvents), context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractLocationData, 1, 1, nullptr, data, nullptr, counterOf(counters, &NumRenderObjects::locations), calcRenderingOffset(data, view));
    // The host may read the counters only once the kernels queued above have finished.
    checkForCudaError(GpuRuntime::synchronizeDevice());
    return readDeviceValue(counters);
}

void GeometryKernelsService::extractGeometry(
    SimulationSettings const& settings,
    SimulationData const& data,
    CudaGeometryBuffers& cudaGeometryBuffers,
    GeometryView const& view)
{
    auto context = createContext(settings, view);
    auto numBlocks = settings.gpuSettings.numBlocks;
    auto counters = _numRenderObjects;
    auto const& buffers = cudaGeometryBuffers;
    // Now the counters give the write positions. If 500 objects were left from the count pass, the
    // first one would be written to slot 500 instead of 0.
    setDeviceMemory(counters, 0, sizeof(NumRenderObjects));

    auto objects = bufferOf<ObjectVertexData>(buffers, GeometryBufferType_Objects);
    KIVO_LAUNCH_KERNEL(cudaExtractObjectData, numBlocks, BlockSize, nullptr, data, objects, counterOf(counters, &NumRenderObjects::objects), context);
    // Two rounds, each a launch with applyPass false and then one with true. As separate launches,
    // the second starts only after the first has finished for the whole buffer.
    for (auto applyPass : {false, true, false, true}) {
        KIVO_LAUNCH_KERNEL(cudaSmoothSolidOutlines, numBlocks, BlockSize, nullptr, data, objects, context, applyPass);
    }
    extractFluidParticles(settings, data, bufferOf<FluidParticleVertexData>(buffers, GeometryBufferType_FluidParticles), counters, context);
    auto locations = bufferOf<LocationVertexData>(buffers, GeometryBufferType_Locations);
    KIVO_LAUNCH_KERNEL(
        cudaExtractLocationData, 1, 1, nullptr, data, locations, counterOf(counters, &NumRenderObjects::locations), calcRenderingOffset(data, view));
    // Continues with the same counter, so these entries land behind the ones written just before.
    KIVO_LAUNCH_KERNEL(cudaExtractSpawningPointLocationData, numBlocks, BlockSize, nullptr, data, locations, counterOf(counters, &NumRenderObjects::locations));
    KIVO_LAUNCH_KERNEL(
        cudaExtractSelectedObjectData,
        numBlocks,
        BlockSize,
        nullptr,
        data,
        bufferOf<SelectedObjectVertexData>(buffers, GeometryBufferType_SelectedObjects),
        counterOf(counters, &NumRenderObjects::selectedObjects),
        context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractLineIndices,
        numBlocks,
        BlockSize,
        nullptr,
        data,
        bufferOf<uint32_t>(buffers, GeometryBufferType_LineIndices),
        counterOf(counters, &NumRenderObjects::lineIndices),
        context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractTriangleIndices,
        numBlocks,
        BlockSize,
        nullptr,
        data,
        bufferOf<uint32_t>(buffers, GeometryBufferType_TriangleIndices),
        counterOf(counters, &NumRenderObjects::triangleIndices),
        context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractSelectedConnectionData,
        numBlocks,
        BlockSize,
        nullptr,
        data,
        bufferOf<ConnectionArrowVertexData>(buffers, GeometryBufferType_ConnectionArrows),
        counterOf(counters, &NumRenderObjects::connectionArrows),
        context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractAttackEventData,
        numBlocks,
        BlockSize,
        nullptr,
        data,
        bufferOf<AttackEventVertexData>(buffers, GeometryBufferType_AttackEvents),
        counterOf(counters, &NumRenderObjects::attackEvents),
        context);
    KIVO_LAUNCH_KERNEL(
        cudaExtractDetonationEventData,
        numBlocks,
        BlockSize,
        nullptr,
        data,
        bufferOf<DetonationEventVertexData>(buffers, GeometryBufferType_DetonationEvents),
        counterOf(counters, &NumRenderObjects::detonationEvents),
        context);

    auto const& shadowGrid = view.shadowGrid;
    auto numNodes = shadowGrid.getNumNodes();
    // Without a shadow grid there is nothing left to do; a step added below this return would be
    // skipped as well.
    if (numNodes == 0) {
        return;
    }
    auto nodes = bufferOf<ShadowGridNodeData>(buffers, GeometryBufferType_ShadowGrid);
    // The grid has a fixed number of nodes and no counter, so values of an earlier frame have to
    // be cleared.
    setDeviceMemory(nodes, 0, numNodes * sizeof(ShadowGridNodeData));
    ShadowGridContext gridContext{toFloat2(shadowGrid.origin), shadowGrid.cellSize, {shadowGrid.width, shadowGrid.height}};
    KIVO_LAUNCH_KERNEL(cudaExtractShadowGrid, numBlocks, BlockSize, nullptr, data, nodes, context, gridContext);
}

void GeometryKernelsService::updateGeometryBuffers(
    SimulationSettings const& settings,
    SimulationData const& data,
    CudaGeometryBuffers& cudaGeometryBuffers,
    GeometryBuffers const& geometryBuffers,
    GeometryView const& view)
{
    correctPositionsForRendering(settings, data, view);
    // Counting comes after the position correction and uses the same view as the extraction, since
    // the capacity set next must fit what is written later.
    auto numRenderObjects = countRenderObjects(settings, data, view);
    geometryBuffers->ensureCapacity(numRenderObjects, view.shadowGrid);
    if (geometryBuffers->isInteropEnabled()) {
        // Imported only after ensureCapacity, so that the GPU gets the buffers in the size this
        // frame needs.
        checkForCudaError(cudaGeometryBuffers.importBuffers(geometryBuffers));
        extractGeometry(settings, data, cudaGeometryBuffers, view);
        checkForCudaError(GpuRuntime::synchronizeDevice());
    } else {
        cudaGeometryBuffers.provideDeviceBuffers(geometryBuffers);
        extractGeometry(settings, data, cudaGeometryBuffers, view);
        // The device buffers must be completely written before they are copied out.
        checkForCudaError(GpuRuntime::synchronizeDevice());
        cudaGeometryBuffers.copyToGeometryBuffers(geometryBuffers, geometryBuffers->getNumRenderObjects());
    }
    // Comes after the wait in either branch, when the extraction no longer needs the shifted
    // positions.
    resetPositionCorrection(settings, data);
    checkForCudaError(GpuRuntime::synchronizeDevice());
}
