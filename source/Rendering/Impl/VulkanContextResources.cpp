/*
 * Creates and frees the buffers and images of a VulkanContext, each with a memory allocation of
 * its own. A creator fills a plain record step by step; if a step throws, the matching destroy
 * function releases what the record holds so far, and the exception goes on to the caller. Freeing
 * happens either at once, for objects the GPU no longer uses, or through destroyLater with a copy
 * of the record. Pixels reach an image through commands run by submitAndWait, with a layout
 * transition before and after the write.
 */
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

#include <cstring>
#include <stdexcept>

#include "Engine/Interface/GeometryBuffers.h"
#include "Rendering/Impl/BarrierBatch.h"

namespace
{
    constexpr char const* NoMemoryTypeMessage = "No suitable Vulkan memory type found.";

    // A view may only be made of an image that shaders read or write or that is rendered into.
    constexpr VkImageUsageFlags ViewableUsage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT
        | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;

    // Returns the lowest index that is set in allowedTypes and has all the required flags. With
    // preferNotDeviceLocal, a device-local match is only remembered while the search goes on: if
    // types 0 and 1 both match and only type 0 is device-local, the result is 1; if type 0 is the
    // only match, it is still returned. Empty means that nothing matches.
    std::optional<uint32_t>
    findFirstType(VkPhysicalDeviceMemoryProperties const& properties, uint32_t allowedTypes, VkMemoryPropertyFlags required, bool preferNotDeviceLocal)
    {
        std::optional<uint32_t> first;
        for (uint32_t i = 0; i < properties.memoryTypeCount; ++i) {
            auto flags = properties.memoryTypes[i].propertyFlags;
            // Bit i of the mask stands for memory type i, so a mask of 0b0110 rules out type 0
            // whatever its flags are.
            if (!(allowedTypes & (1u << i)) || (flags & required) != required) {
                continue;
            }
            if (!preferNotDeviceLocal || !(flags & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT)) {
                return i;
            }
            if (!first) {
                first = i;
            }
        }
        return first;
    }
}

// Turns a memory kind into an index for vkAllocateMemory. It throws instead of returning a
// placeholder, so callers that already hold a Vulkan object must release it on the way out.
uint32_t VulkanContext::findMemoryType(uint32_t allowedTypes, BufferMemory memory) const
{
    constexpr auto HostVisibleCoherent = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    std::optional<uint32_t> result;
    switch (memory) {
    case BufferMemory::hostReadback:
        // Cached memory makes CPU reads fast, but a device need not offer it together with the
        // other flags, hence the second search without it.
        result = findFirstType(_memoryProperties, allowedTypes, HostVisibleCoherent | VK_MEMORY_PROPERTY_HOST_CACHED_BIT, true);
        if (!result) {
            result = findFirstType(_memoryProperties, allowedTypes, HostVisibleCoherent, true);
        }
        break;
    // The GPU runtime computes on the CPU and imports shared memory by its mapped address.
    case BufferMemory::exportable:
    case BufferMemory::hostVisible:
        result = findFirstType(_memoryProperties, allowedTypes, HostVisibleCoherent, true);
        break;
    case BufferMemory::deviceLocal:
        result = findFirstType(_memoryProperties, allowedTypes, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, false);
        break;
    }
    if (!result) {
        throw std::runtime_error(NoMemoryTypeMessage);
    }
    return *result;
}

// Every kind except deviceLocal stays mapped until destroyBuffer, so callers can write through the
// mapped pointer at any time. That memory is also host-coherent, so no flush or invalidate calls
// are needed.
VulkanBuffer VulkanContext::createBuffer(uint64_t size, VkBufferUsageFlags usage, BufferMemory memory)
{
    VulkanBuffer result;
    result.size = size;

    auto createInfo = makeVk<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    createInfo.size = size;
    createInfo.usage = usage;
    createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // Stands before the try block because a failure here leaves nothing to release.
    checkVkResult(vkCreateBuffer(_device, &createInfo, nullptr, &result.buffer), "vkCreateBuffer");

    try {
        VkMemoryRequirements requirements;
        vkGetBufferMemoryRequirements(_device, result.buffer, &requirements);

        auto flagsInfo = makeVk<VkMemoryAllocateFlagsInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO);
        flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
        auto allocateInfo = makeVk<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        allocateInfo.allocationSize = requirements.size;
        allocateInfo.memoryTypeIndex = findMemoryType(requirements.memoryTypeBits, memory);
        // Vulkan demands this allocation flag for memory bound to a buffer whose device address is
        // queried. The chained struct must live until vkAllocateMemory has returned.
        if (usage & VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT) {
            allocateInfo.pNext = &flagsInfo;
        }
        // The driver may round up for alignment, so this can exceed size. An importer needs the
        // size of the whole allocation, which getExternalMemory passes on.
        result.allocationSize = requirements.size;
        checkVkResult(vkAllocateMemory(_device, &allocateInfo, nullptr, &result.memory), "vkAllocateMemory");
        checkVkResult(vkBindBufferMemory(_device, result.buffer, result.memory, 0), "vkBindBufferMemory");

        if (memory != BufferMemory::deviceLocal) {
            checkVkResult(vkMapMemory(_device, result.memory, 0, VK_WHOLE_SIZE, 0, &result.mapped), "vkMapMemory");
        }
        if (memory == BufferMemory::exportable) {
            result.handle = result.mapped;
        }
    } catch (...) {
        // Handles that were not reached yet are still null and get skipped, so a half-built record
        // is fine here.
        destroyBuffer(result);
        throw;
    }
    return result;
}

// Frees at once, so no submitted command may still use the buffer; otherwise use
// destroyBufferLater. The record is reset at the end, which makes a second call on it harmless,
// but other copies of it keep dangling handles.
void VulkanContext::destroyBuffer(VulkanBuffer& buffer)
{
    if (_initialized || _device) {
        if (buffer.mapped) {
            vkUnmapMemory(_device, buffer.memory);
        }
        if (buffer.buffer) {
            vkDestroyBuffer(_device, buffer.buffer, nullptr);
        }
        if (buffer.memory) {
            vkFreeMemory(_device, buffer.memory, nullptr);
        }
    }
    buffer = VulkanBuffer();
}

// The handle is set only for exportable buffers and is null for the other kinds.
ExternalMemoryHandle VulkanContext::getExternalMemory(VulkanBuffer const& buffer) const
{
    ExternalMemoryHandle result;
    result.handle = buffer.handle;
    result.sizeBytes = buffer.allocationSize;
    result.dedicated = buffer.dedicated;
    return result;
}

// The buffer must have been created with VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT.
VkDeviceAddress VulkanContext::getBufferDeviceAddress(VulkanBuffer const& buffer) const
{
    auto info = makeVk<VkBufferDeviceAddressInfo>(VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO);
    info.buffer = buffer.buffer;
    return vkGetBufferDeviceAddress(_device, &info);
}

// The image starts in an undefined layout with undefined contents, so it has to be transitioned
// and filled before it is read. Memory must be device-local; there is no fallback to another kind.
VulkanImage VulkanContext::createImage(IntVector2D const& size, VkFormat format, VkImageUsageFlags usage, int mipLevels)
{
    VulkanImage result;
    result.format = format;
    // D32_SFLOAT is the one format treated as depth; any other gets the colour aspect, which the
    // view below uses too.
    result.aspect = format == VK_FORMAT_D32_SFLOAT ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
    result.size = size;
    result.mipLevels = mipLevels;

    auto createInfo = makeVk<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    createInfo.imageType = VK_IMAGE_TYPE_2D;
    createInfo.format = format;
    createInfo.extent = {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), 1};
    createInfo.mipLevels = static_cast<uint32_t>(mipLevels);
    createInfo.arrayLayers = 1;
    createInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    createInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
    createInfo.usage = usage;
    createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    checkVkResult(vkCreateImage(_device, &createInfo, nullptr, &result.image), "vkCreateImage");

    try {
        VkMemoryRequirements requirements;
        vkGetImageMemoryRequirements(_device, result.image, &requirements);
        auto type = findFirstType(_memoryProperties, requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, false);
        if (!type) {
            throw std::runtime_error(NoMemoryTypeMessage);
        }
        auto allocateInfo = makeVk<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        allocateInfo.allocationSize = requirements.size;
        allocateInfo.memoryTypeIndex = *type;
        checkVkResult(vkAllocateMemory(_device, &allocateInfo, nullptr, &result.memory), "vkAllocateMemory");
        checkVkResult(vkBindImageMemory(_device, result.image, result.memory, 0), "vkBindImageMemory");

        // Images used only for transfers get no view.
        if (usage & ViewableUsage) {
            auto viewInfo = makeVk<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
            viewInfo.image = result.image;
            viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
            viewInfo.format = format;
            viewInfo.subresourceRange = {result.aspect, 0, static_cast<uint32_t>(mipLevels), 0, 1};
            checkVkResult(vkCreateImageView(_device, &viewInfo, nullptr, &result.view), "vkCreateImageView");
        }
    } catch (...) {
        destroyImage(result);
        throw;
    }
    return result;
}

// The view goes before its image and the image before its memory, so nothing refers to an object
// already gone. As with buffers, the GPU must be done with it.
void VulkanContext::destroyImage(VulkanImage& image)
{
    if (_initialized || _device) {
        if (image.view) {
            vkDestroyImageView(_device, image.view, nullptr);
        }
        if (image.image) {
            vkDestroyImage(_device, image.image, nullptr);
        }
        if (image.memory) {
            vkFreeMemory(_device, image.memory, nullptr);
        }
    }
    image = VulkanImage();
}

void VulkanContext::destroyBufferLater(VulkanBuffer& buffer)
{
    if (buffer.buffer) {
        // The lambda holds its own copy because the caller's record is cleared right after. It is
        // mutable because destroyBuffer resets the record it is given.
        destroyLater([this, copy = buffer]() mutable { destroyBuffer(copy); });
    }
    buffer = VulkanBuffer();
}

void VulkanContext::destroyImageLater(VulkanImage& image)
{
    if (image.image) {
        destroyLater([this, copy = image]() mutable { destroyImage(copy); });
    }
    image = VulkanImage();
}

// Expects tightly packed rows of four bytes per pixel and returns a single-level image ready for
// sampling, owned by the caller.
VulkanImage VulkanContext::createSampledImage(uint8_t const* rgbaPixels, IntVector2D const& size)
{
    // The cast comes first so that the product is computed in 64 bits: 40000 x 40000 pixels need
    // 6.4 billion bytes, more than 32 bits hold.
    auto numBytes = static_cast<uint64_t>(size.x) * size.y * 4;
    auto staging = createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, BufferMemory::hostVisible);
    VulkanImage image;
    try {
        std::memcpy(staging.mapped, rgbaPixels, numBytes);
        image = createImage(size, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1);
        submitAndWait([&](VkCommandBuffer commandBuffer) {
            // The copy command names TRANSFER_DST_OPTIMAL as the layout, so the image must be in
            // it by then; the second transition lets shaders read the result.
            transitionImageLayout(commandBuffer, image, ImageUsage::transferDestination);
            VkBufferImageCopy region = {};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), 1};
            vkCmdCopyBufferToImage(commandBuffer, staging.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            transitionImageLayout(commandBuffer, image, ImageUsage::sampled);
        });
    } catch (...) {
        // If createImage threw, this record is still empty and the call merely resets it.
        destroyImage(image);
        destroyBuffer(staging);
        throw;
    }
    destroyBuffer(staging);
    return image;
}

// Made on first use: a single opaque black pixel that can be bound where a sampled image is
// required. The context keeps it, so callers must not destroy it.
VulkanImage const& VulkanContext::getDummyImage()
{
    if (!_dummyImage) {
        auto image = createImage({1, 1}, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1);
        try {
            submitAndWait([&](VkCommandBuffer commandBuffer) {
                transitionImageLayout(commandBuffer, image, ImageUsage::transferDestination);
                VkClearColorValue black = {{0.0f, 0.0f, 0.0f, 1.0f}};
                VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
                vkCmdClearColorImage(commandBuffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &range);
                transitionImageLayout(commandBuffer, image, ImageUsage::sampled);
            });
        } catch (...) {
            destroyImage(image);
            throw;
        }
        // Stored only after the clear has succeeded, so a failed attempt leaves the member empty
        // and the next call tries again.
        _dummyImage = image;
    }
    return *_dummyImage;
}
