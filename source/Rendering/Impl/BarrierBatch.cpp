/*
 * Works out Vulkan barriers from how a resource was last used and how it is used next. addImage
 * and addBuffer translate the new usage into stages, accesses and, for images, a layout, and
 * compare these with the state kept in the resource itself. They then either merge the use into
 * that state or queue a barrier and replace it. flush records everything queued with one
 * vkCmdPipelineBarrier2. Because the state already changes when a resource is added, flush must be
 * recorded before the commands that rely on the new usage.
 */
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/VulkanStructures.h"

#include <stdexcept>

namespace
{
    struct ImageState
    {
        VkImageLayout layout;
        VkPipelineStageFlags2 stages;
        VkAccessFlags2 accesses;
    };

    struct BufferState
    {
        VkPipelineStageFlags2 stages;
        VkAccessFlags2 accesses;
    };

    // Covers each write bit that getImageState can return. A usage with another kind of write
    // needs its bit here too, otherwise it would be taken for a read and its barrier would be left
    // out.
    constexpr VkAccessFlags2 ImageWriteAccesses = VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT
        | VK_ACCESS_2_TRANSFER_WRITE_BIT | VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT;
    constexpr VkAccessFlags2 BufferWriteAccesses = VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT | VK_ACCESS_2_ACCELERATION_STRUCTURE_WRITE_BIT_KHR
        | VK_ACCESS_2_TRANSFER_WRITE_BIT;

    ImageState getImageState(ImageUsage usage)
    {
        switch (usage) {
        case ImageUsage::colorAttachment:
            return {
                VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT};
        // Depth is read and written in the early as well as the late fragment tests, so both
        // stages have to take part.
        case ImageUsage::depthAttachment:
            return {
                VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT,
                VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT};
        case ImageUsage::sampled:
            return {
                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT,
                VK_ACCESS_2_SHADER_SAMPLED_READ_BIT};
        case ImageUsage::storageRead:
            return {VK_IMAGE_LAYOUT_GENERAL, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, VK_ACCESS_2_SHADER_READ_BIT};
        // Shares the general layout with storageRead; going from one to the other needs a memory
        // dependency but no layout change.
        case ImageUsage::storageReadWrite:
            return {VK_IMAGE_LAYOUT_GENERAL, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT};
        case ImageUsage::transferSource:
            return {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_2_ALL_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_READ_BIT};
        case ImageUsage::transferDestination:
            return {VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_2_ALL_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT};
        }
        throw std::runtime_error("not implemented");
    }

    BufferState getBufferState(BufferUsage usage)
    {
        switch (usage) {
        case BufferUsage::storageRead:
            return {VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, VK_ACCESS_2_SHADER_STORAGE_READ_BIT};
        case BufferUsage::storageReadWrite:
            return {VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, VK_ACCESS_2_SHADER_STORAGE_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT};
        // Vulkan has no access bit of its own for clears: the writes of the clear stage count as
        // transfer writes.
        case BufferUsage::clear:
            return {VK_PIPELINE_STAGE_2_CLEAR_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT};
        case BufferUsage::accelerationStructureInput:
            return {VK_PIPELINE_STAGE_2_ACCELERATION_STRUCTURE_BUILD_BIT_KHR, VK_ACCESS_2_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_2_SHADER_READ_BIT};
        case BufferUsage::accelerationStructureBuild:
            return {
                VK_PIPELINE_STAGE_2_ACCELERATION_STRUCTURE_BUILD_BIT_KHR,
                VK_ACCESS_2_ACCELERATION_STRUCTURE_READ_BIT_KHR | VK_ACCESS_2_ACCELERATION_STRUCTURE_WRITE_BIT_KHR};
        case BufferUsage::rayQueryRead:
            return {VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, VK_ACCESS_2_ACCELERATION_STRUCTURE_READ_BIT_KHR};
        }
        throw std::runtime_error("not implemented");
    }

    // Must agree with getBufferState: true exactly for the usages whose accesses contain no bit of
    // BufferWriteAccesses.
    bool isReadOnly(BufferUsage usage)
    {
        return usage == BufferUsage::storageRead || usage == BufferUsage::accelerationStructureInput || usage == BufferUsage::rayQueryRead;
    }
}

BarrierBatch& BarrierBatch::addImage(VulkanImage& image, ImageUsage usage)
{
    auto state = getImageState(usage);
    // Skips the barrier only if the layout stays and neither side writes. For example, storageRead
    // after storageReadWrite keeps the general layout but still gets a barrier because of the
    // earlier write; a second storageRead then ends here.
    if (image.layout == state.layout && !(image.access & ImageWriteAccesses) && !(state.accesses & ImageWriteAccesses)) {
        image.stage |= state.stages;
        image.access |= state.accesses;
        return *this;
    }
    auto barrier = makeVk<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    barrier.srcStageMask = image.stage;
    // Only writes have to be made available. After a mere read this is 0, and the barrier just
    // orders the stages and changes the layout if needed.
    barrier.srcAccessMask = image.access & ImageWriteAccesses;
    barrier.dstStageMask = state.stages;
    barrier.dstAccessMask = state.accesses;
    barrier.oldLayout = image.layout;
    barrier.newLayout = state.layout;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image.image;
    // Covers all mip levels of array layer 0, which is why one remembered layout is enough for the
    // whole image.
    barrier.subresourceRange = {image.aspect, 0, static_cast<uint32_t>(image.mipLevels), 0, 1};
    _imageBarriers.push_back(barrier);
    // Replaces the state instead of merging it: the new use already waits for the earlier ones, so
    // the next barrier has to wait for this use only.
    image.layout = state.layout;
    image.stage = state.stages;
    image.access = state.accesses;
    return *this;
}

BarrierBatch& BarrierBatch::addBuffer(VulkanBuffer& buffer, BufferUsage usage)
{
    auto state = getBufferState(usage);
    // A stage of 0 means no use so far, so even a first write has nothing to wait for. Merging the
    // stages of successive reads makes a later write wait for all of these readers.
    if (!(buffer.access & BufferWriteAccesses) && (isReadOnly(usage) || buffer.stage == 0)) {
        buffer.stage |= state.stages;
        buffer.access |= state.accesses;
        return *this;
    }
    // flush resets only the flag, so the masks of the previous batch are still set. They must
    // start afresh here because the lines below only add bits.
    if (!_hasMemoryBarrier) {
        _memoryBarrier = makeVk<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
        _hasMemoryBarrier = true;
    }
    // All buffers of a batch share one global memory barrier holding the union of their masks. No
    // buffer handle is needed, at the price of also ordering stages of unrelated buffers.
    _memoryBarrier.srcStageMask |= buffer.stage;
    _memoryBarrier.srcAccessMask |= buffer.access & BufferWriteAccesses;
    _memoryBarrier.dstStageMask |= state.stages;
    _memoryBarrier.dstAccessMask |= state.accesses;
    buffer.stage = state.stages;
    buffer.access = state.accesses;
    return *this;
}

void BarrierBatch::flush(VkCommandBuffer commandBuffer)
{
    // A batch whose uses were all merged records no command.
    if (_imageBarriers.empty() && !_hasMemoryBarrier) {
        return;
    }
    auto dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    if (_hasMemoryBarrier) {
        dependency.memoryBarrierCount = 1;
        dependency.pMemoryBarriers = &_memoryBarrier;
    }
    dependency.imageMemoryBarrierCount = static_cast<uint32_t>(_imageBarriers.size());
    dependency.pImageMemoryBarriers = _imageBarriers.data();
    vkCmdPipelineBarrier2(commandBuffer, &dependency);
    // Leaves the batch empty, so that it can be filled again.
    _imageBarriers.clear();
    _hasMemoryBarrier = false;
}

void transitionImageLayout(VkCommandBuffer commandBuffer, VulkanImage& image, ImageUsage usage)
{
    BarrierBatch().addImage(image, usage).flush(commandBuffer);
}
