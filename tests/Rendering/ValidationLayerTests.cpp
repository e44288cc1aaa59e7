/*
 * Drives one offscreen run through the renderer under the validation layer: context start, texture
 * upload, two frames of a graph with a readback each, a transfer-only image and the full teardown.
 * The layer's messages land in the log, which is searched at the end. The start must be the first
 * of the process, since a context that already runs makes the test skip. The inner scope ends the
 * graph and its geometry buffers before the teardown takes the device away.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "LavapipeContext.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "Rendering/Impl/RenderGraph.h"
#include "Rendering/Interface/TextureService.h"
#include "ValidationLayerRun.h"

// Runs a two-block graph, a texture upload, a readback and a transfer-only image with the validation layer and
// expects no complaint.
TEST(ValidationLayerTests, graphTextureAndReadbackRaiseNoValidationMessage)
{
    if (auto reason = startContextUnderValidationLayer()) {
        GTEST_SKIP() << *reason;
    }
    auto& context = VulkanContext::get();

    uint8_t pixels[2 * 2 * 4] = {};
    auto texture = TextureService::get().createTexture(pixels, 2, 2, TextureFormat::RGBA, TextureFilter::Linear);
    {
        RenderStepDescription background;
        background.shaderSource = FullscreenShaders::Background;
        background.setUniform("background", FloatColorRGB{0.2f, 0.4f, 0.6f});
        RenderStepDescription downsample;
        downsample.shaderSource = FullscreenShaders::BoxDownsample;
        _RenderGraph graph(
            {{RenderSequence{{_PostProcessingRenderStep::create(background)}}}, {RenderSequence{{_PostProcessingRenderStep::create(downsample)}}}},
            _VulkanGeometryBuffers::create());
        RenderView view;
        view.viewSize = {8, 4};
        auto readback = context.createBuffer(8 * 4 * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
        // The second frame meets what the first one left behind, such as the image moved to
        // transfer source below, so transitions between frames are checked as well.
        for (int frame = 0; frame < 2; ++frame) {
            context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                auto& image = graph.execute(commandBuffer, view, SimulationParameters());
                transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
                VkBufferImageCopy region = {};
                region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                region.imageExtent = {8, 4, 1};
                vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, readback.buffer, 1, &region);
            });
            context.finishOffscreenFrame();
        }
        // submitAndWait has returned for both frames, so no submitted copy still uses the buffer
        // and it can go at once.
        context.destroyBuffer(readback);
    }
    {
        // No view may be made of an image without a shader or attachment usage.
        auto transferOnly = context.createImage({2, 2}, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, 1);
        EXPECT_EQ(VK_NULL_HANDLE, transferOnly.view);
        context.destroyImage(transferOnly);
    }
    // The texture goes before the teardown, which shuts the texture service down ahead of the
    // context.
    TextureService::get().deleteTexture(texture.id);
    expectNoValidationMessageAndShutDown();
}
