/*
 * Gives tests a small world on the device and moves content in and out of it. Writing converts a
 * description to a host transfer block, copies that to the device and lets the data-access kernels
 * insert it; reading runs the same path backwards. The read variants differ only in the kernel
 * call they hand to readWith(). The kernel services must be initialised before the first transfer,
 * and each transfer waits for the device before its result is used.
 */
#include "DataAccessTestWorld.h"

#include <cstdlib>

#include "Engine/Impl/DescConverterService.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/SelectionKernelsService.h"
#include "Engine/Impl/TOProvider.h"
#include "Engine/Impl/TOTransfer.h"

namespace
{
    // Exact comparisons need a fixed block order; the runtime reads the variable when it starts.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;
}

void DataAccessTestWorld::SetUp()
{
    EngineTest::SetUp();
    _data.init(WorldWidth, WorldHeight, 0);
    // The capacities are fixed, with 8 << 20 = 8388608 for the heap. Nothing grows later; write()
    // fails the test when content does not fit.
    _data.resize({.objects = 2000, .energies = 2000, .heap = 8 << 20, .spawningPoints = 32});
    uploadSimulationParameters(_parameters);
    DataAccessKernelsService::get().init();
    SelectionKernelsService::get().init();
    GarbageCollectorKernelsService::get().init();
    _toProvider = std::make_shared<_CudaTOProvider>();
}

// Releases in the reverse order of SetUp(), with the base class last because the steps before it
// still need the engine.
void DataAccessTestWorld::TearDown()
{
    _toProvider.reset();
    GarbageCollectorKernelsService::get().shutdown();
    SelectionKernelsService::get().shutdown();
    DataAccessKernelsService::get().shutdown();
    if (isDeviceMemoryValid()) {
        _data.free();
    }
    EngineTest::TearDown();
}

void DataAccessTestWorld::write(ContentDesc const& content, bool selectNewData)
{
    auto hostTO = DescConverterService::get().convertContentDescToTO(content);
    auto deviceTO = _toProvider->provideDataTO(hostTO.capacities);
    copyTOsHostToDevice(deviceTO, hostTO);
    auto& service = DataAccessKernelsService::get();
    // Estimated from the device block, so the copy above has to come first.
    auto needed = service.estimateCapacityNeededForGpu(_settings, deviceTO);
    // A fatal assertion leaves only this function, not the calling test, and compiles only because
    // the function returns void.
    ASSERT_FALSE(_data.shouldResize(needed)) << "the test world is too small for the content";
    service.setData(_settings, _data, deviceTO, selectNewData);
    synchronize();
}

void DataAccessTestWorld::clear()
{
    DataAccessKernelsService::get().clearData(_settings, _data);
    synchronize();
}

// Sizes the transfer block for the entire world, so it is large enough for whatever part the
// callback reads.
template <typename Read>
ContentDesc DataAccessTestWorld::readWith(Read const& readIntoBlock)
{
    auto& service = DataAccessKernelsService::get();
    auto sizes = service.estimateCapacityNeededForTO(_settings, _data);
    auto deviceTO = _toProvider->provideDataTO(sizes);
    readIntoBlock(deviceTO);
    // The callback only starts the read; the block may be copied once the device is done.
    synchronize();
    auto hostTO = _TOProvider::createDataTO(deviceTO.capacities);
    copyTOsDeviceToHost(hostTO, deviceTO);
    auto result = DescConverterService::get().convertTOtoContentDesc(hostTO);
    // The host block was created here and is released here, after the conversion has taken what it
    // needs.
    destroyDataTO(hostTO);
    return result;
}

ContentDesc DataAccessTestWorld::read(IntVector2D const& upperLeft, IntVector2D const& lowerRight)
{
    return readWith([&](TOs const& to) { DataAccessKernelsService::get().getData(_settings, _data, upperLeft, lowerRight, to); });
}

ContentDesc DataAccessTestWorld::readSelected(bool includeClusters)
{
    return readWith([&](TOs const& to) { DataAccessKernelsService::get().getSelectedData(_settings, _data, includeClusters, to); });
}

ContentDesc DataAccessTestWorld::readInspected(std::vector<uint64_t> const& ids)
{
    InspectedEntityIds inspected;
    for (int i = 0; i < MAX_INSPECTED_ENTITIES; ++i) {
        // The request has a fixed number of slots. For the ids {2, 7} the first two slots hold 2
        // and 7 and the others hold the filler of all one bits; ids beyond MAX_INSPECTED_ENTITIES
        // are ignored.
        inspected.values[i] = i < static_cast<int>(ids.size()) ? ids[i] : ~0ull;
    }
    return readWith([&](TOs const& to) { DataAccessKernelsService::get().getInspectedData(_settings, _data, inspected, to); });
}

void DataAccessTestWorld::synchronize()
{
    checkForCudaError(GpuRuntime::synchronizeDevice());
}
