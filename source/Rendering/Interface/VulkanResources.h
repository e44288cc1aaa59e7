#pragma once

#include <cstdint>

#include <volk.h>

#include "Base/Vector2D.h"

// Memory kinds of VulkanContext::createBuffer.
enum class BufferMemory : int
{
    deviceLocal = 0,
    // Shared with the GPU runtime: here host-visible, host-coherent and mapped, imported by its mapped address.
    exportable = 1,
    hostVisible = 2,
    hostReadback = 3,
};

// A buffer with its memory and its tracked last use. The record owns its objects; copies are shallow.
struct VulkanBuffer
{
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    uint64_t size = 0;
    uint64_t allocationSize = 0;
    bool dedicated = false;
    void* mapped = nullptr;
    void* handle = nullptr;  // exported memory: the mapped address that the GPU runtime imports
    VkPipelineStageFlags2 stage = 0;
    VkAccessFlags2 access = 0;
};

// A 2D image with its memory, one view over all mip levels and its tracked last use.
struct VulkanImage
{
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    IntVector2D size;
    int mipLevels = 1;
    VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkPipelineStageFlags2 stage = 0;
    VkAccessFlags2 access = 0;
};
