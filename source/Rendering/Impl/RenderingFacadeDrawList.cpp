/*
 * Renders one ImGui draw list into an image of its own and returns the pixels in host memory,
 * without showing anything. It borrows the surface format and the ImGui backend of the window
 * presenter, so it works only once that is initialized. One submission draws and copies into a
 * host-visible buffer, which is converted after the wait; the image and buffers live for this one
 * call.
 */
#include "RenderingFacadeImpl.h"

#include <stdexcept>

#include <imgui.h>

#include "Presenter/ReadbackPicture.h"
#include "Presenter/VulkanPresenter.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

PictureData _RenderingFacadeImpl::renderDrawList(ImDrawList* drawList, IntVector2D const& size, ImColor const& background, int scale)
{
    auto& presenter = VulkanPresenter::get();
    if (!presenter.isInitialized()) {
        throw std::runtime_error("A picture of the user interface can only be rendered with the program window.");
    }
    // Only the pixel size grows with the scale; the draw list keeps its own units. A size of 400 x
    // 300 at scale 2 gives an image of 800 x 600 pixels.
    IntVector2D pixelSize{size.x * scale, size.y * scale};
    if (pixelSize.x <= 0 || pixelSize.y <= 0) {
        throw std::runtime_error(
            "A picture of the user interface needs a positive size, not " + std::to_string(pixelSize.x) + " x " + std::to_string(pixelSize.y) + " pixels.");
    }
    auto& context = VulkanContext::get();
    auto format = presenter.getSurfaceFormat();

    VulkanImage image;
    VulkanBuffer readback;
    ImGuiDrawBuffers drawBuffers;
    // A failure in createImage leads here while all four objects are still default-made, so the
    // destroy functions are handed those as well.
    auto destroyAll = [&] {
        context.destroyImage(image);
        context.destroyBuffer(readback);
        context.destroyBuffer(drawBuffers.vertices);
        context.destroyBuffer(drawBuffers.indices);
    };

    PictureData result;
    try {
        image = context.createImage(pixelSize, format, VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, 1);
        // Four bytes per pixel without row padding: 800 x 600 needs 1920000 bytes. The cast comes
        // first so that the product is formed in 64 bits.
        readback = context.createBuffer(static_cast<uint64_t>(pixelSize.x) * pixelSize.y * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostVisible);

        ImDrawData drawData;
        drawData.Valid = true;
        // Points at the parameter itself, which stays valid because the submission below ends
        // before this function returns.
        drawData.CmdLists = &drawList;
        drawData.CmdListsCount = 1;
        drawData.TotalVtxCount = drawList->VtxBuffer.Size;
        drawData.TotalIdxCount = drawList->IdxBuffer.Size;
        drawData.DisplayPos = ImVec2(0.0f, 0.0f);
        drawData.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
        drawData.FramebufferScale = ImVec2(static_cast<float>(scale), static_cast<float>(scale));

        context.submitAndWait([&](VkCommandBuffer commandBuffer) {
            transitionImageLayout(commandBuffer, image, ImageUsage::colorAttachment);

            auto colorAttachment = makeVk<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
            colorAttachment.imageView = image.view;
            colorAttachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
            colorAttachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
            colorAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
            // Opaque whatever the background's alpha: the picture has no alpha channel.
            colorAttachment.clearValue.color = {{background.Value.x, background.Value.y, background.Value.z, 1.0f}};
            auto renderingInfo = makeVk<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
            renderingInfo.renderArea = {{0, 0}, {static_cast<uint32_t>(pixelSize.x), static_cast<uint32_t>(pixelSize.y)}};
            renderingInfo.layerCount = 1;
            renderingInfo.colorAttachmentCount = 1;
            renderingInfo.pColorAttachments = &colorAttachment;
            vkCmdBeginRendering(commandBuffer, &renderingInfo);
            presenter.getUserInterfaceBackend().renderDrawData(commandBuffer, &drawData, format, drawBuffers);
            vkCmdEndRendering(commandBuffer);

            transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
            // The row length and image height stay zero, which Vulkan reads as tightly packed
            // rows, matching the size of the buffer.
            VkBufferImageCopy region = {};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {static_cast<uint32_t>(pixelSize.x), static_cast<uint32_t>(pixelSize.y), 1};
            vkCmdCopyImageToBuffer(commandBuffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback.buffer, 1, &region);
        });
        // The GPU is done here, as submitAndWait has returned, and the mapped memory must be read
        // before destroyAll frees its buffer.
        result = convertReadbackToPicture(static_cast<uint8_t const*>(readback.mapped), pixelSize, format, ReadbackRowOrder::TopRowFirst);
    } catch (...) {
        destroyAll();
        throw;
    }
    destroyAll();
    return result;
}
