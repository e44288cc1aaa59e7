/*
 * Keeps the device and staging buffers of the geometry types in arrays indexed by type. A type
 * must be resized before data can move. Without sharing, upload fills the staging buffer and notes
 * how many bytes are pending, and recordPendingUploads later records the copies to the device
 * buffers. With sharing there are no staging buffers, so upload throws and nothing ever becomes
 * pending.
 */
#include "Rendering/Impl/VulkanGeometryBuffers.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "Base/GlobalSettings.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

namespace
{
    // Transfer destination serves the staged uploads, and transfer source serves download in
    // shared mode.
    constexpr VkBufferUsageFlags DeviceBufferUsage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT
        | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;

    size_t checkedIndex(GeometryBufferType type)
    {
        if (type >= GeometryBufferType_Count) {
            throw std::out_of_range("Geometry buffer type " + std::to_string(type) + " is out of range.");
        }
        return type;
    }
}

std::shared_ptr<_VulkanGeometryBuffers> _VulkanGeometryBuffers::create()
{
    return std::shared_ptr<_VulkanGeometryBuffers>(new _VulkanGeometryBuffers());
}

// Sharing needs both the support of the device and the user's setting.
_VulkanGeometryBuffers::_VulkanGeometryBuffers()
    : _shared(VulkanContext::get().isInteropSupported() && GlobalSettings::get().isInteropEnabled())
{}

// Frames already submitted may still read these buffers, so they are handed over for later
// destruction. Empty records queue nothing.
_VulkanGeometryBuffers::~_VulkanGeometryBuffers()
{
    auto& context = VulkanContext::get();
    for (size_t i = 0; i < GeometryBufferType_Count; ++i) {
        context.destroyBufferLater(_deviceBuffers[i]);
        context.destroyBufferLater(_stagingBuffers[i]);
    }
}

// The handle belongs to the current buffer and must be fetched again after a resize. Without
// sharing it is null.
ExternalMemoryHandle _VulkanGeometryBuffers::getExternalMemoryHandle(GeometryBufferType type)
{
    return VulkanContext::get().getExternalMemory(_deviceBuffers[checkedIndex(type)]);
}

void _VulkanGeometryBuffers::upload(GeometryBufferType type, void const* data, uint64_t numBytes)
{
    auto index = checkedIndex(type);
    auto const& staging = _stagingBuffers[index];
    // Comes before the check for an empty upload, so a type without a staging buffer throws even
    // for zero bytes.
    if (!staging.mapped || numBytes > staging.size) {
        throw std::runtime_error(
            "Upload of " + std::to_string(numBytes) + " bytes does not fit the staging buffer of geometry buffer type " + std::to_string(type) + ".");
    }
    // An empty upload may come without data, which memcpy must not be given.
    if (numBytes == 0) {
        return;
    }
    std::memcpy(staging.mapped, data, numBytes);
    // Uploads all start at offset 0, so the largest one covers the others: after 100 and then 40
    // bytes, 100 stay pending, and bytes 40 to 99 still come from the first upload.
    _pendingUploadSizes[index] = std::max(_pendingUploadSizes[index], numBytes);
}

// Without sharing, this reads back what upload left in the staging buffer, whether or not it was
// copied to the device yet. With sharing, the GPU copies into a temporary buffer first. The type
// must have been resized to at least numBytes.
void _VulkanGeometryBuffers::download(GeometryBufferType type, void* data, uint64_t numBytes) const
{
    auto index = checkedIndex(type);
    if (numBytes == 0) {
        return;
    }
    if (!_shared) {
        std::memcpy(data, _stagingBuffers[index].mapped, numBytes);
        return;
    }
    auto& context = VulkanContext::get();
    auto temporary = context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostVisible);
    try {
        context.submitAndWait([&](VkCommandBuffer commandBuffer) {
            VkBufferCopy region = {0, 0, numBytes};
            vkCmdCopyBuffer(commandBuffer, _deviceBuffers[index].buffer, temporary.buffer, 1, &region);
        });
        std::memcpy(data, temporary.mapped, numBytes);
    } catch (...) {
        context.destroyBuffer(temporary);
        throw;
    }
    context.destroyBuffer(temporary);
}

// Replaces the buffers without carrying over their contents, so the data must be written again.
// Both new buffers exist before the old ones are given up; if either creation throws, the old
// state remains intact.
void _VulkanGeometryBuffers::resize(GeometryBufferType type, uint64_t numBytes)
{
    auto index = checkedIndex(type);
    auto& context = VulkanContext::get();
    auto device = context.createBuffer(numBytes, DeviceBufferUsage, _shared ? BufferMemory::exportable : BufferMemory::deviceLocal);
    VulkanBuffer staging;
    if (!_shared) {
        try {
            staging = context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, BufferMemory::hostVisible);
        } catch (...) {
            context.destroyBuffer(device);
            throw;
        }
    }
    context.destroyBufferLater(_deviceBuffers[index]);
    context.destroyBufferLater(_stagingBuffers[index]);
    _deviceBuffers[index] = device;
    _stagingBuffers[index] = staging;
    // Bytes pending in the old staging buffer are gone with it; a kept size would copy
    // uninitialised memory.
    _pendingUploadSizes[index] = 0;
}

VkBuffer _VulkanGeometryBuffers::getBuffer(GeometryBufferType type) const
{
    return _deviceBuffers[checkedIndex(type)].buffer;
}

uint64_t _VulkanGeometryBuffers::getPendingUploadSize(GeometryBufferType type) const
{
    return _pendingUploadSizes[checkedIndex(type)];
}

// Must be recorded outside a render pass, where copies are not allowed, and ahead of the draws
// that read the data.
void _VulkanGeometryBuffers::recordPendingUploads(VkCommandBuffer commandBuffer)
{
    auto anyCopy = false;
    for (size_t i = 0; i < GeometryBufferType_Count; ++i) {
        if (_pendingUploadSizes[i] == 0) {
            continue;
        }
        VkBufferCopy region = {0, 0, _pendingUploadSizes[i]};
        vkCmdCopyBuffer(commandBuffer, _stagingBuffers[i].buffer, _deviceBuffers[i].buffer, 1, &region);
        // Cleared on recording, not on execution, so the command buffer has to be submitted for
        // the data to arrive.
        _pendingUploadSizes[i] = 0;
        anyCopy = true;
    }
    if (!anyCopy) {
        return;
    }
    // One global barrier covers all the copies above. It makes their writes visible to vertex and
    // index fetching and to storage reads in compute shaders; a new kind of reader needs its stage
    // and access added here.
    auto barrier = makeVk<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_COPY_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_VERTEX_ATTRIBUTE_INPUT_BIT | VK_PIPELINE_STAGE_2_INDEX_INPUT_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_VERTEX_ATTRIBUTE_READ_BIT | VK_ACCESS_2_INDEX_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_READ_BIT;
    auto dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dependency.memoryBarrierCount = 1;
    dependency.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(commandBuffer, &dependency);
}
