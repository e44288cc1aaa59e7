#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "VulkanResources.h"

enum class TextureFormat : int
{
    RGBA = 0,
    BGRA = 1,
};

enum class TextureFilter : int
{
    Linear = 0,  // full mip chain
    Nearest = 1,
};

struct TextureData
{
    uint64_t id = 0;  // the user interface's texture id: the handle of the texture's descriptor set
    int width = 0;
    int height = 0;
};

// Textures for the user interface, from pixels or encoded pictures; owns each one until it is deleted.
class TextureService
{
public:
    static TextureService& get();

    TextureData createTexture(uint8_t const* pixels, int width, int height, TextureFormat format, TextureFilter filter);
    TextureData loadTextureFromFile(std::filesystem::path const& path);
    TextureData loadTextureFromMemory(std::string const& encodedPicture);
    void deleteTexture(uint64_t id);
    void shutdown();

    // Read access for the user-interface renderer and the tests.
    VulkanImage const* findImage(uint64_t id) const;
    size_t getNumTextures() const { return _textures.size(); }
    VkSampler getSampler(TextureFilter filter) const { return filter == TextureFilter::Linear ? _linearSampler : _nearestSampler; }

    static int getMipLevels(int width, int height, TextureFilter filter);

private:
    TextureService() = default;

    struct TextureEntry
    {
        VulkanImage image;
        VkDescriptorSet descriptorSet = VK_NULL_HANDLE;
    };

    VkSampler getOrCreateSampler(TextureFilter filter);

    std::unordered_map<uint64_t, TextureEntry> _textures;
    VkSampler _linearSampler = VK_NULL_HANDLE;
    VkSampler _nearestSampler = VK_NULL_HANDLE;
};
