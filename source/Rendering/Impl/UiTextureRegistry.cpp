/*
 * Provides the descriptor sets through which the UI samples its textures, each holding one image
 * with its sampler. The layout and the pool are created on the first request and live until
 * shutdown. The registry owns neither samplers nor image views, so callers must keep these alive
 * as long as a set is in use.
 */
#include "Rendering/Impl/UiTextureRegistry.h"

#include <mutex>

#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

namespace
{
    // Each set holds a single descriptor, so this is both the number of sets and of descriptors,
    // and thus the limit of textures at one time.
    constexpr uint32_t PoolSize = 8192;
}

UiTextureRegistry& UiTextureRegistry::get()
{
    static std::mutex mutex;
    static UiTextureRegistry* instance = nullptr;
    std::lock_guard lock(mutex);
    if (!instance) {
        instance = new UiTextureRegistry();
    }
    return *instance;
}

void UiTextureRegistry::ensureCreated()
{
    // The pool is created last, so its presence means that the layout exists too.
    if (_pool) {
        return;
    }
    auto device = VulkanContext::get().getDevice();
    VkDescriptorSetLayoutBinding binding = {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    auto layoutInfo = makeVk<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    layoutInfo.bindingCount = 1;
    layoutInfo.pBindings = &binding;
    checkVkResult(vkCreateDescriptorSetLayout(device, &layoutInfo, nullptr, &_layout), "vkCreateDescriptorSetLayout");

    VkDescriptorPoolSize size = {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, PoolSize};
    auto poolInfo = makeVk<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    // Vulkan permits freeing single sets, as removeTexture does, only with this flag.
    poolInfo.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    poolInfo.maxSets = PoolSize;
    poolInfo.poolSizeCount = 1;
    poolInfo.pPoolSizes = &size;
    auto result = vkCreateDescriptorPool(device, &poolInfo, nullptr, &_pool);
    if (result != VK_SUCCESS) {
        // Undoes the first half, so that the next call starts afresh and does not overwrite a live
        // layout handle. checkVkResult then reports the failure.
        vkDestroyDescriptorSetLayout(device, _layout, nullptr);
        _layout = VK_NULL_HANDLE;
        checkVkResult(result, "vkCreateDescriptorPool");
    }
}

VkDescriptorSetLayout UiTextureRegistry::getDescriptorSetLayout()
{
    ensureCreated();
    return _layout;
}

// The image must be in the given layout whenever the set is used for sampling. A failed
// allocation, for instance from a full pool, is reported through checkVkResult.
VkDescriptorSet UiTextureRegistry::addTexture(VkSampler sampler, VkImageView view, VkImageLayout layout)
{
    ensureCreated();
    auto device = VulkanContext::get().getDevice();
    auto allocateInfo = makeVk<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    allocateInfo.descriptorPool = _pool;
    allocateInfo.descriptorSetCount = 1;
    allocateInfo.pSetLayouts = &_layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    checkVkResult(vkAllocateDescriptorSets(device, &allocateInfo, &set), "vkAllocateDescriptorSets");

    VkDescriptorImageInfo image = {sampler, view, layout};
    auto write = makeVk<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstSet = set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);
    return set;
}

// The GPU must be done with the set. After shutdown the call does nothing, because the sets went
// with their pool.
void UiTextureRegistry::removeTexture(VkDescriptorSet set)
{
    if (_pool && set) {
        vkFreeDescriptorSets(VulkanContext::get().getDevice(), _pool, 1, &set);
    }
}

void UiTextureRegistry::shutdown()
{
    auto& context = VulkanContext::get();
    if (context.isInitialized()) {
        if (_pool) {
            // Destroying the pool frees all sets allocated from it, so they need no separate
            // release.
            vkDestroyDescriptorPool(context.getDevice(), _pool, nullptr);
        }
        if (_layout) {
            vkDestroyDescriptorSetLayout(context.getDevice(), _layout, nullptr);
        }
    }
    // Null handles make ensureCreated build both objects again on the next use.
    _pool = VK_NULL_HANDLE;
    _layout = VK_NULL_HANDLE;
}
