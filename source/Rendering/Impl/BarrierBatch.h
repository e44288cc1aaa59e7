#pragma once

#include <vector>

#include "Rendering/Interface/VulkanResources.h"
#include "VulkanStructures.h"

// Tracked states of an image; each names a layout, pipeline stages and accesses.
enum class ImageUsage : int
{
    colorAttachment = 0,
    depthAttachment = 1,
    sampled = 2,
    storageRead = 3,
    storageReadWrite = 4,
    transferSource = 5,
    transferDestination = 6,
};

// Tracked states of a buffer; each names pipeline stages and accesses.
enum class BufferUsage : int
{
    storageRead = 0,
    storageReadWrite = 1,
    clear = 2,
    accelerationStructureInput = 3,
    accelerationStructureBuild = 4,
    rayQueryRead = 5,
};

// Derives pipeline barriers from the remembered last use of images and buffers and records them together.
class BarrierBatch
{
public:
    BarrierBatch& addImage(VulkanImage& image, ImageUsage usage);
    BarrierBatch& addBuffer(VulkanBuffer& buffer, BufferUsage usage);
    void flush(VkCommandBuffer commandBuffer);

    std::vector<VkImageMemoryBarrier2> const& getImageBarriers() const { return _imageBarriers; }
    bool hasMemoryBarrier() const { return _hasMemoryBarrier; }
    VkMemoryBarrier2 const& getMemoryBarrier() const { return _memoryBarrier; }

private:
    std::vector<VkImageMemoryBarrier2> _imageBarriers;
    bool _hasMemoryBarrier = false;
    VkMemoryBarrier2 _memoryBarrier = makeVk<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
};

void transitionImageLayout(VkCommandBuffer commandBuffer, VulkanImage& image, ImageUsage usage);
