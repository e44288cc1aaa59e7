/*
 * Submits one-time work and manages what lives only for some frames: queued destructions and
 * descriptor sets. Waiting for a fence has a deadline; when it passes, the fence is remembered as
 * stalled and further submissions and waits throw until a later check finds it signaled.
 * Destructions are stamped with the current frame number and run once that frame is reported
 * complete or the device is idle. Descriptor sets are not freed one by one but all together, when
 * the pools are reset at the same points.
 */
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

#include <stdexcept>
#include <string>

namespace
{
    // Shared by the message for the timeout itself and the one for later refusals. With the
    // current limit it ends in "within 30 s".
    std::string const TimeoutWords = "the graphics device did not finish its work within " + std::to_string(VulkanContext::WorkTimeout.count()) + " s";
}

// Records commands through the callback, submits them and returns once the device has finished, so
// the caller may read results or release resources right away. If the callback throws, nothing is
// submitted, the command buffer is freed and the exception passes through.
void VulkanContext::submitAndWait(std::function<void(VkCommandBuffer)> const& record)
{
    throwIfStalled();
    auto allocateInfo = makeVk<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = _commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    checkVkResult(vkAllocateCommandBuffers(_device, &allocateInfo, &commandBuffer), "vkAllocateCommandBuffers");

    try {
        auto beginInfo = makeVk<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        checkVkResult(vkBeginCommandBuffer(commandBuffer, &beginInfo), "vkBeginCommandBuffer");

        record(commandBuffer);

        // Makes whatever the recording copied into host-visible memory readable by the host afterwards.
        auto barrier = makeVk<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
        barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_TRANSFER_BIT;
        barrier.srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT;
        barrier.dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_HOST_READ_BIT;
        auto dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dependency.memoryBarrierCount = 1;
        dependency.pMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(commandBuffer, &dependency);

        checkVkResult(vkEndCommandBuffer(commandBuffer), "vkEndCommandBuffer");
        // The fence is still signaled from the previous submission, and without the reset the wait
        // below would return at once. Resetting is allowed here because the stall check at the
        // start ruled out work still pending on it.
        checkVkResult(vkResetFences(_device, 1, &_fence), "vkResetFences");
        auto submitInfo = makeVk<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        submitInfo.commandBufferCount = 1;
        submitInfo.pCommandBuffers = &commandBuffer;
        checkVkResult(vkQueueSubmit(_queue, 1, &submitInfo, _fence), "vkQueueSubmit");
        waitForFence(_fence);
    } catch (...) {
        // The device may still read a command buffer whose work it did not finish.
        if (_stalledFence == _fence) {
            _stalledCommandBuffer = commandBuffer;
        } else {
            vkFreeCommandBuffers(_device, _commandPool, 1, &commandBuffer);
        }
        throw;
    }
    vkFreeCommandBuffers(_device, _commandPool, 1, &commandBuffer);
}

void VulkanContext::waitForFence(VkFence fence)
{
    throwIfStalled();
    // Vulkan takes the timeout in nanoseconds, so 30 s become 30,000,000,000, which needs the
    // 64-bit count.
    auto const result = vkWaitForFences(_device, 1, &fence, VK_TRUE, std::chrono::nanoseconds(WorkTimeout).count());
    if (result == VK_TIMEOUT) {
        // From now on isStalled polls this fence, so a fence passed in by a caller must not be
        // destroyed or reset while the stall lasts.
        _stalledFence = fence;
        throw std::runtime_error("Rendering was given up: " + TimeoutWords + ".");
    }
    if (result == VK_ERROR_DEVICE_LOST) {
        throw std::runtime_error("Rendering was given up: the graphics device was lost (its driver ended the work given to it).");
    }
    checkVkResult(result, "vkWaitForFences");
}

// More than a query: if the late work has finished, it frees the command buffer that was held back
// and ends the stall. Any other fence status, including an error, leaves the context stalled.
bool VulkanContext::isStalled()
{
    if (_stalledFence && vkGetFenceStatus(_device, _stalledFence) == VK_SUCCESS) {
        // Null if the stall came from a fence waited for outside submitAndWait, in which case
        // there is no command buffer to free.
        if (_stalledCommandBuffer) {
            vkFreeCommandBuffers(_device, _commandPool, 1, &_stalledCommandBuffer);
        }
        _stalledFence = VK_NULL_HANDLE;
        _stalledCommandBuffer = VK_NULL_HANDLE;
    }
    return _stalledFence != VK_NULL_HANDLE;
}

void VulkanContext::throwIfStalled()
{
    if (isStalled()) {
        throw std::runtime_error("Rendering is refused: " + TimeoutWords + " for an earlier request and has not finished it since.");
    }
}

// Stamps the function with the current frame, whose commands may still use the object. Without a
// started context the function is dropped and not called.
void VulkanContext::destroyLater(std::function<void()> destroyFunction)
{
    if (_initialized) {
        _deferredDestroys.push_back({_frameNumber, std::move(destroyFunction)});
    }
}

// Runs the entries up to the given frame, or all of them without one. An entry stamped 5 is kept
// for frame 4 and runs for frame 5.
void VulkanContext::runDeferredDestroys(std::optional<uint64_t> frameNumber)
{
    // The list is taken out first because a destroy function may call destroyLater, and appending
    // to the vector during the loop would invalidate its iterators.
    auto entries = std::move(_deferredDestroys);
    _deferredDestroys.clear();
    std::vector<DeferredDestroy> kept;
    for (auto& entry : entries) {
        if (!frameNumber || entry.frameNumber <= *frameNumber) {
            entry.destroy();
        } else {
            kept.emplace_back(std::move(entry));
        }
    }
    // Entries queued by the destroy functions themselves wait for a later run, behind the kept ones.
    kept.insert(kept.end(), std::make_move_iterator(_deferredDestroys.begin()), std::make_move_iterator(_deferredDestroys.end()));
    _deferredDestroys = std::move(kept);
}

// Takes back every set at once and keeps the pools for reuse. All handles that
// allocateDescriptorSet returned before become invalid, so the device must not be using any of
// them.
void VulkanContext::resetDescriptorPools()
{
    for (auto pool : _descriptorPools) {
        vkResetDescriptorPool(_device, pool, 0);
    }
    _currentPoolIndex = 0;
}

// The frame number limits only the destructions; the descriptor pools are reset whatever it is.
void VulkanContext::collectGarbage(uint64_t completedFrameNumber)
{
    runDeferredDestroys(completedFrameNumber);
    resetDescriptorPools();
}

// Where the context is stalled, the frame's objects wait: the device may still use them.
void VulkanContext::finishOffscreenFrame()
{
    if (isStalled()) {
        return;
    }
    waitIdle();
    // No entry can carry a higher number than the current frame, so this empties the queue apart
    // from what the destroy functions add themselves.
    runDeferredDestroys(_frameNumber);
    resetDescriptorPools();
    ++_frameNumber;
}

// Leaves descriptor sets and the frame number alone, so sets allocated for the current frame stay
// valid.
void VulkanContext::collectAllGarbage()
{
    if (isStalled()) {
        return;
    }
    waitIdle();
    runDeferredDestroys(std::nullopt);
}

void VulkanContext::createDescriptorPool()
{
    std::vector<VkDescriptorPoolSize> sizes = {
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 2048},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 512},
        {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 512},
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 64},
    };
    // This descriptor type exists only with the acceleration structure extension, which
    // createDevice enables under the same flag.
    if (_rayTracingSupported) {
        sizes.push_back({VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 64});
    }
    auto createInfo = makeVk<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    // A pool is used up by whichever runs out first, sets or descriptors: sets with four storage
    // buffers each fill it after 128, not 512.
    createInfo.maxSets = 512;
    createInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
    createInfo.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    checkVkResult(vkCreateDescriptorPool(_device, &createInfo, nullptr, &pool), "vkCreateDescriptorPool");
    _descriptorPools.push_back(pool);
}

// Returns a set that lives until the next reset of the pools. It tries the current pool, moves on
// when that one is full and creates a new one after the last, so the number of pools grows to what
// the busiest frame needed.
VkDescriptorSet VulkanContext::allocateDescriptorSet(VkDescriptorSetLayout layout)
{
    while (true) {
        if (_currentPoolIndex == _descriptorPools.size()) {
            createDescriptorPool();
        }
        auto allocateInfo = makeVk<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        allocateInfo.descriptorPool = _descriptorPools[_currentPoolIndex];
        allocateInfo.descriptorSetCount = 1;
        allocateInfo.pSetLayouts = &layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        auto result = vkAllocateDescriptorSets(_device, &allocateInfo, &set);
        if (result == VK_SUCCESS) {
            return set;
        }
        if (result == VK_ERROR_OUT_OF_POOL_MEMORY || result == VK_ERROR_FRAGMENTED_POOL) {
            // Full pools are not tried again until a reset puts the index back to 0.
            ++_currentPoolIndex;
            continue;
        }
        checkVkResult(result, "vkAllocateDescriptorSets");
    }
}
