/*
 * Turns raw pixels and encoded pictures into textures for the UI. Both loaders check the size in
 * the header, decode to RGBA and end in createTexture, which uploads through a staging buffer,
 * fills the mip levels and registers the image with UiTextureRegistry; the resulting descriptor
 * set's handle is the texture's id. _textures owns the images until deleteTexture hands them over
 * for deferred destruction or shutdown destroys them after the GPU is idle. The two samplers are
 * created on first use and shared by all textures.
 */
#include "Rendering/Interface/TextureService.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include <stb/stb_image.h>

#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/UiTextureRegistry.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

namespace
{
    using DecodedPixels = std::unique_ptr<stbi_uc, decltype(&stbi_image_free)>;

    // A picture is decoded to four bytes a pixel, and a small file can claim a huge picture (818 KB of PNG
    // for 16,384 x 16,384 pixels, 1 GiB decoded): the size in the header is checked before decoding. The
    // limits lie far above preview pictures, icons and the manual's images.
    constexpr int MaxTextureSide = 8192;
    // 16,777,216 pixels, or 64 MiB decoded. A picture of 8192 x 2048 just fits; one more row is
    // too much.
    constexpr int64_t MaxTexturePixels = 4096ll * 4096;

    // Throws unless the header was readable and the size lies within both limits. A picture of
    // 5000 x 4000 passes the side limit but fails with its 20,000,000 pixels.
    void checkPictureSize(bool headerRead, int width, int height)
    {
        if (!headerRead || width <= 0 || height <= 0) {
            throw std::runtime_error("Failed to load texture");
        }
        if (width > MaxTextureSide || height > MaxTextureSide || static_cast<int64_t>(width) * height > MaxTexturePixels) {
            throw std::runtime_error(
                "Failed to load texture: the picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than "
                + std::to_string(MaxTexturePixels / 1'000'000) + " million pixels or " + std::to_string(MaxTextureSide) + " pixels a side");
        }
    }

    // Moves a single mip level to another layout. VulkanImage tracks one layout for the whole
    // image, while the levels differ during the mip generation, so this works on the bare handle
    // and leaves the tracked state alone. The stage masks cover all commands, which fits both the
    // blits and the later sampling.
    void recordMipBarrier(VkCommandBuffer commandBuffer, VkImage image, uint32_t level, VkImageLayout oldLayout, VkImageLayout newLayout)
    {
        auto barrier = makeVk<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
        barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.oldLayout = oldLayout;
        barrier.newLayout = newLayout;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, level, 1, 0, 1};
        auto dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dependency.imageMemoryBarrierCount = 1;
        dependency.pImageMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(commandBuffer, &dependency);
    }
}

TextureService& TextureService::get()
{
    static std::mutex mutex;
    static TextureService* instance = nullptr;
    std::lock_guard lock(mutex);
    if (!instance) {
        instance = new TextureService();
    }
    return *instance;
}

// Counts the halvings of the longer side down to one pixel, plus the full size: 300 x 200 gives
// floor(8.23) + 1 = 9. At least one side must be positive, as the logarithm of zero has no finite
// value.
int TextureService::getMipLevels(int width, int height, TextureFilter filter)
{
    if (filter != TextureFilter::Linear) {
        return 1;
    }
    return static_cast<int>(std::floor(std::log2(std::max(width, height)))) + 1;
}

// Expects width * height * 4 bytes in rows without padding. On an exception the resources made so
// far are released before it goes on, and nothing is entered in _textures.
TextureData TextureService::createTexture(uint8_t const* pixels, int width, int height, TextureFormat format, TextureFilter filter)
{
    auto& context = VulkanContext::get();
    auto numBytes = static_cast<uint64_t>(width) * height * 4;
    auto staging = context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, BufferMemory::hostVisible);
    VulkanImage image;
    try {
        std::memcpy(staging.mapped, pixels, numBytes);
        // Treats every other filter as Nearest, so the level count and the sampler below agree.
        if (filter != TextureFilter::Linear) {
            filter = TextureFilter::Nearest;
        }
        auto levels = getMipLevels(width, height, filter);
        auto vkFormat = format == TextureFormat::BGRA ? VK_FORMAT_B8G8R8A8_UNORM : VK_FORMAT_R8G8B8A8_UNORM;
        // The image is also a transfer source, because each mip level is blitted from the one
        // before.
        image = context.createImage(
            {width, height}, vkFormat, VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, levels);
        context.submitAndWait([&](VkCommandBuffer commandBuffer) {
            transitionImageLayout(commandBuffer, image, ImageUsage::transferDestination);
            VkBufferImageCopy region = {};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
            vkCmdCopyBufferToImage(commandBuffer, staging.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);

            int levelWidth = width;
            int levelHeight = height;
            // Each round reads the level filled last and writes one of half the size: 300 x 200,
            // 150 x 100, 75 x 50 and so on to 1 x 1. The source must leave the destination layout
            // before the blit, and the barrier also makes its pixels visible to the read.
            for (int level = 1; level < levels; ++level) {
                auto source = static_cast<uint32_t>(level - 1);
                recordMipBarrier(commandBuffer, image.image, source, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
                // The shorter side stays at 1 while the longer one still shrinks: 8 x 1 becomes 4
                // x 1.
                auto nextWidth = std::max(1, levelWidth / 2);
                auto nextHeight = std::max(1, levelHeight / 2);
                VkImageBlit blit = {};
                blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, source, 0, 1};
                blit.srcOffsets[1] = {levelWidth, levelHeight, 1};
                blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, source + 1, 0, 1};
                blit.dstOffsets[1] = {nextWidth, nextHeight, 1};
                vkCmdBlitImage(
                    commandBuffer,
                    image.image,
                    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                    image.image,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                    1,
                    &blit,
                    VK_FILTER_LINEAR);
                // No later round reads this level again, so it can take its final layout.
                recordMipBarrier(commandBuffer, image.image, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
                levelWidth = nextWidth;
                levelHeight = nextHeight;
            }
            // The last level was never a blit source and is still in the destination layout.
            // Without mipmaps this is level 0.
            recordMipBarrier(
                commandBuffer, image.image, static_cast<uint32_t>(levels - 1), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        });
        // The level barriers bypassed the tracked state, so it is set by hand to what the GPU now
        // has; a later transition would otherwise start from the wrong layout.
        image.layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        image.stage = VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT;
        image.access = VK_ACCESS_2_SHADER_SAMPLED_READ_BIT;
    } catch (...) {
        context.destroyImage(image);
        context.destroyBuffer(staging);
        throw;
    }
    // submitAndWait has returned, so the GPU no longer reads the staging buffer.
    context.destroyBuffer(staging);

    VkDescriptorSet set = VK_NULL_HANDLE;
    // A separate try block, since the staging buffer is already gone and only the image is left to
    // release.
    try {
        set = UiTextureRegistry::get().addTexture(getOrCreateSampler(filter), image.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    } catch (...) {
        context.destroyImage(image);
        throw;
    }
    auto id = reinterpret_cast<uint64_t>(set);
    _textures.emplace(id, TextureEntry{image, set});
    return {id, width, height};
}

TextureData TextureService::loadTextureFromFile(std::filesystem::path const& path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the header, so a huge picture is refused before memory for its pixels is
    // allocated.
    auto headerRead = stbi_info(path.string().c_str(), &width, &height, &channels) != 0;
    checkPictureSize(headerRead, width, height);
    // The 4 makes stb_image deliver RGBA whatever the file holds; channels receives the file's own
    // count.
    DecodedPixels pixels(stbi_load(path.string().c_str(), &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) {
        throw std::runtime_error("Failed to load texture");
    }
    return createTexture(pixels.get(), width, height, TextureFormat::RGBA, TextureFilter::Linear);
}

TextureData TextureService::loadTextureFromMemory(std::string const& encodedPicture)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    auto const* bytes = reinterpret_cast<stbi_uc const*>(encodedPicture.data());
    // stb_image takes the length as an int, so larger sizes are capped instead of wrapping to a
    // negative number.
    auto numBytes = static_cast<int>(std::min<size_t>(encodedPicture.size(), std::numeric_limits<int>::max()));
    auto headerRead = stbi_info_from_memory(bytes, numBytes, &width, &height, &channels) != 0;
    checkPictureSize(headerRead, width, height);
    DecodedPixels pixels(stbi_load_from_memory(bytes, numBytes, &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) {
        throw std::runtime_error("Failed to load texture");
    }
    return createTexture(pixels.get(), width, height, TextureFormat::RGBA, TextureFilter::Linear);
}

// An unknown id is ignored, so deleting a texture twice has no further effect.
void TextureService::deleteTexture(uint64_t id)
{
    auto found = _textures.find(id);
    if (found == _textures.end()) {
        return;
    }
    auto entry = found->second;
    // The entry goes at once, but its set is freed later. If Vulkan then reuses the handle for a
    // new texture, that id is already free in the map.
    _textures.erase(found);
    // The lambda owns a copy of the entry because it outlives the one in the map.
    VulkanContext::get().destroyLater([entry]() mutable {
        UiTextureRegistry::get().removeTexture(entry.descriptorSet);
        VulkanContext::get().destroyImage(entry.image);
    });
}

// Waits for the GPU first, as the images and samplers are destroyed at once and not deferred.
void TextureService::shutdown()
{
    auto& context = VulkanContext::get();
    context.waitIdle();
    for (auto& [id, entry] : _textures) {
        UiTextureRegistry::get().removeTexture(entry.descriptorSet);
        context.destroyImage(entry.image);
    }
    _textures.clear();
    if (context.isInitialized()) {
        vkDestroySampler(context.getDevice(), _linearSampler, nullptr);
        vkDestroySampler(context.getDevice(), _nearestSampler, nullptr);
    }
    // Null handles let getOrCreateSampler create new samplers if the service is used again.
    _linearSampler = VK_NULL_HANDLE;
    _nearestSampler = VK_NULL_HANDLE;
}

// The pointer leads into _textures and must not be kept past the texture's deletion; an unknown id
// gives null.
VulkanImage const* TextureService::findImage(uint64_t id) const
{
    auto found = _textures.find(id);
    return found != _textures.end() ? &found->second.image : nullptr;
}

VkSampler TextureService::getOrCreateSampler(TextureFilter filter)
{
    // A reference, so that the sampler created below is stored in the member.
    auto& sampler = filter == TextureFilter::Linear ? _linearSampler : _nearestSampler;
    if (!sampler) {
        auto vkFilter = filter == TextureFilter::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
        auto info = makeVk<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
        info.magFilter = vkFilter;
        info.minFilter = vkFilter;
        info.mipmapMode = filter == TextureFilter::Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
        // Keeps linear filtering at a border from mixing in pixels of the opposite edge.
        info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        // Equals VK_LOD_CLAMP_NONE. With zero, sampling would stay at level 0 and the mip levels
        // would go unused.
        info.maxLod = 1000.0f;
        checkVkResult(vkCreateSampler(VulkanContext::get().getDevice(), &info, nullptr, &sampler), "vkCreateSampler");
    }
    return sampler;
}
