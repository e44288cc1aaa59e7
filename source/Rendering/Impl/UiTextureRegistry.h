#pragma once

#include <volk.h>

// Registers sampled images for the user interface: each texture gets a descriptor set of one combined image
// sampler, whose handle is the texture id that the user-interface renderer binds when it draws the image.
class UiTextureRegistry
{
public:
    static UiTextureRegistry& get();

    VkDescriptorSetLayout getDescriptorSetLayout();
    VkDescriptorSet addTexture(VkSampler sampler, VkImageView view, VkImageLayout layout);
    void removeTexture(VkDescriptorSet set);
    void shutdown();

private:
    UiTextureRegistry() = default;
    void ensureCreated();

    VkDescriptorSetLayout _layout = VK_NULL_HANDLE;
    VkDescriptorPool _pool = VK_NULL_HANDLE;
};
