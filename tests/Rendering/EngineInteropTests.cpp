#include <algorithm>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Engine/Impl/GeometryKernelsService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "GpuRuntime/GpuRuntime.h"
#include "LavapipeContext.h"
#include "RendererTestWorld.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/VulkanGeometryBuffers.h"

// With the engine's device named at start-up, lavapipe counts as that device, so the geometry buffers can be
// shared with the engine. Each test starts such a context and shuts it down again: later tests of this process
// get a context of their own, with staged geometry buffers.
namespace
{
    class EngineInteropTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (VulkanContext::get().isInitialized()) {
                GTEST_SKIP() << "the context was started without the engine's device in this process";
            }
            GpuDeviceDesc desc;
            ASSERT_EQ(GpuSuccess, GpuRuntime::getDeviceDesc(&desc, 0));
            ASSERT_TRUE(initLavapipeContext(desc._uuid).isInteropSupported());
            _interopWasEnabled = GlobalSettings::get().isInteropEnabled();
        }

        void TearDown() override
        {
            if (!_interopWasEnabled) {
                return;
            }
            VulkanContext::get().shutdown();
            GlobalSettings::get().setInteropEnabled(*_interopWasEnabled);
        }

        std::optional<bool> _interopWasEnabled;
    };
}

// The GPU runtime fills the shared buffer with 0xA5 and the check reads it back through Vulkan.
TEST_F(EngineInteropTests, sharedGeometryBuffersPassTheEnginesInteropCheck)
{
    GlobalSettings::get().setInteropEnabled(true);
    auto buffers = _VulkanGeometryBuffers::create();
    ASSERT_TRUE(buffers->isInteropEnabled());
    buffers->ensureCapacity({}, {});
    auto external = buffers->getExternalMemoryHandle(GeometryBufferType_Objects);
    EXPECT_NE(nullptr, external.handle);
    EXPECT_GE(external.sizeBytes, buffers->getCapacity(GeometryBufferType_Objects) * sizeof(ObjectVertexData));

    EXPECT_TRUE(GeometryKernelsService::get().checkInterop(buffers));
}

// The engine writing straight into the renderer's buffers and the transfer over host memory draw the same picture.
TEST_F(EngineInteropTests, sharedAndStagedGeometryBuffersDrawTheSamePicture)
{
    auto facade = std::make_shared<_SimulationFacadeImpl>();
    SimulationFacade::setInstance(facade);
    ContentDesc content;
    uint64_t id = 1;
    for (int i = 0; i < 12; ++i) {
        content._objects.push_back(createObject(id++, {8.5f + 2.0f * i, 10.5f + (i % 3)}, SolidDesc{}, i % 7));
        content._objects.push_back(createObject(id++, {8.5f + 2.0f * i, 20.5f}, FluidDesc{100, 0}, i % 5));
    }
    content.addConnection(1, 3).addConnection(3, 5);
    facade->newSimulation(0, {40, 30}, SimulationParameters());
    facade->setSimulationData(content);

    RenderView view;
    view.viewSize = {160, 120};
    view.zoom = 4;
    view.rectUpperLeft = {0, 0};
    view.rectLowerRight = {40, 30};
    auto render = [&](bool interop) {
        GlobalSettings::get().setInteropEnabled(interop);
        EXPECT_EQ(interop, _VulkanGeometryBuffers::create()->isInteropEnabled());
        auto& renderer = SimulationRenderer::get();
        renderer.init(nullptr);
        auto result = renderer.renderPicture(view);
        VulkanContext::get().finishOffscreenFrame();
        renderer.reset();
        return result;
    };
    auto shared = render(true);
    auto staged = render(false);

    facade->closeSimulation();
    SimulationFacade::setInstance(nullptr);
    ASSERT_EQ(staged.size, shared.size);
    EXPECT_EQ(staged.pixels, shared.pixels);
    auto background = staged.pixels.front();
    EXPECT_TRUE(std::any_of(staged.pixels.begin(), staged.pixels.end(), [&](auto value) { return value != background; })) << "the world is drawn";
}
