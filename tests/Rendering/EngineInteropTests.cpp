#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Engine/Impl/GeometryKernelsService.h"
#include "GpuRuntime/GpuRuntime.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/VulkanGeometryBuffers.h"

// With the engine's device named at start-up, lavapipe counts as that device: the geometry buffers are shared
// and the GPU runtime writes through their mapped memory (it fills them with 0xA5 and reads them back).
TEST(EngineInteropTests, sharedGeometryBuffersPassTheEnginesInteropCheck)
{
    if (VulkanContext::get().isInitialized()) {
        GTEST_SKIP() << "the context was started without the engine's device in this process";
    }
    GpuDeviceDesc desc;
    ASSERT_EQ(GpuSuccess, GpuRuntime::getDeviceDesc(&desc, 0));
    auto& context = initLavapipeContext(desc._uuid);
    ASSERT_TRUE(context.isInteropSupported());

    auto interopWasEnabled = GlobalSettings::get().isInteropEnabled();
    GlobalSettings::get().setInteropEnabled(true);
    auto buffers = _VulkanGeometryBuffers::create();
    ASSERT_TRUE(buffers->isInteropEnabled());
    buffers->ensureCapacity({}, {});
    auto external = buffers->getExternalMemoryHandle(GeometryBufferType_Objects);
    EXPECT_NE(nullptr, external.handle);
    EXPECT_GE(external.sizeBytes, buffers->getCapacity(GeometryBufferType_Objects) * sizeof(ObjectVertexData));

    EXPECT_TRUE(GeometryKernelsService::get().checkInterop(buffers));

    // Later tests of this process get a context of their own, with staged geometry buffers.
    buffers.reset();
    context.shutdown();
    GlobalSettings::get().setInteropEnabled(interopWasEnabled);
}
