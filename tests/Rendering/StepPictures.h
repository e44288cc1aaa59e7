/*
 * Executes a render graph offscreen, copies its final image into a host-readable buffer and wraps
 * the bytes as a picture whose pixels tests can query by screen position. The helper for views
 * supplies matching sizes and world rectangles. The picture keeps the stored row order, and the
 * accessor turns rows over when it reads.
 */
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/RenderGraph.h"

// Runs render blocks into the graph's final 8-bit target and reads the picture back as stored: rows from the
// bottom of the picture to its top.
struct StepPicture
{
    IntVector2D size;
    std::vector<uint8_t> pixels;

    // Row counted from the top of the picture, as world y grows on the screen.
    std::array<uint8_t, 4> at(int column, int screenRow) const
    {
        // Flips the row: in a picture of 4 x 3, column 1 of screen row 0 is stored in row 2, at
        // byte (2 * 4 + 1) * 4 = 36. Column and row must lie inside the picture, as nothing checks
        // them.
        auto offset = (static_cast<size_t>(size.y - 1 - screenRow) * size.x + column) * 4;
        return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
    }

    bool isBlack(int column, int screenRow) const
    {
        auto pixel = at(column, screenRow);
        return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
    }

    // Ignores alpha, as isBlack does; a picture without pixels counts as black.
    bool isAllBlack() const
    {
        for (size_t i = 0; i < pixels.size(); i += 4) {
            if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0) {
                return false;
            }
        }
        return true;
    }
};

inline StepPicture renderStepPicture(std::vector<RenderBlock> blocks, VulkanGeometryBuffers const& buffers, RenderView const& view)
{
    auto& context = VulkanContext::get();
    _RenderGraph graph(std::move(blocks), buffers);
    auto numBytes = static_cast<uint64_t>(view.viewSize.x) * view.viewSize.y * 4;
    auto readback = context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
    context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        auto& image = graph.execute(commandBuffer, view, SimulationParameters());
        // The copy needs the image as a transfer source, and image.layout is read after this
        // transition.
        transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
        // The zeroed row length and image height mean tightly packed rows, which the offset in
        // at() relies on.
        VkBufferImageCopy region = {};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {static_cast<uint32_t>(view.viewSize.x), static_cast<uint32_t>(view.viewSize.y), 1};
        vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, readback.buffer, 1, &region);
    });
    StepPicture result{view.viewSize, std::vector<uint8_t>(numBytes)};
    // The submission has been waited for, so the copy is complete when the mapped memory is read.
    std::memcpy(result.pixels.data(), readback.mapped, numBytes);
    context.destroyBuffer(readback);
    context.finishOffscreenFrame();
    return result;
}

inline RenderView viewAtZoom(IntVector2D const& size, float zoom, float renderScale = 1.0f)
{
    RenderView result;
    result.viewSize = size;
    result.zoom = zoom;
    result.renderScale = renderScale;
    // Only the lower right corner is set, which fits an upper left corner at the origin: 100 x 50
    // pixels at zoom 2 show 50 x 25 world units.
    result.rectLowerRight = {size.x / zoom, size.y / zoom};
    return result;
}
