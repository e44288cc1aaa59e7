/*
 * Exercises the texture service on a Vulkan context without a window: size limits, mip level
 * counts, uploads, sampler sharing, deferred deletion and decoding. Pixels are verified by copying
 * the top mip level back into host memory. Service and context are shared by the whole process, so
 * the fixture empties the service before each case, and the tests compare texture counts with a
 * value taken beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "LavapipeContext.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Interface/TextureService.h"

namespace
{
    class TextureServiceTests : public testing::Test
    {
    protected:
        // Declared before the service, so the context is initialised before the service is first
        // asked for.
        VulkanContext& _context = initLavapipeContext();
        TextureService& _service = TextureService::get();

        // The service is process-wide: start every case from one without textures or samplers.
        void SetUp() override { _service.shutdown(); }

        // Returns tightly packed pixels of four bytes. The image is a copy of the service's entry,
        // so the layout tracked here is the copy's own; the image is put back to sampled at the
        // end for later use as a texture.
        std::vector<uint8_t> readLevel0(VulkanImage image)
        {
            auto numBytes = static_cast<uint64_t>(image.size.x) * image.size.y * 4;
            auto readback = _context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
            _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
                VkBufferImageCopy region = {};
                region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                region.imageExtent = {static_cast<uint32_t>(image.size.x), static_cast<uint32_t>(image.size.y), 1};
                vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, readback.buffer, 1, &region);
                transitionImageLayout(commandBuffer, image, ImageUsage::sampled);
            });
            std::vector<uint8_t> result(numBytes);
            std::memcpy(result.data(), readback.mapped, numBytes);
            _context.destroyBuffer(readback);
            return result;
        }
    };
}

namespace
{
    // The signature and the header chunk of a PNG file: enough for the size, no pixels at all.
    std::string pngHeader(uint32_t width, uint32_t height)
    {
        // PNG stores numbers with the highest byte first: 8193, or 0x2001, becomes 00 00 20 01.
        auto bigEndian = [](uint32_t value) {
            return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8), static_cast<char>(value)};
        };
        // The chunk length 13 covers width, height and the five bytes after them (4 + 4 + 5).
        // Those five are given with an explicit length because they contain zeros, at which a
        // plain C string would end.
        return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + "IHDR" + bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5)
            + bigEndian(0);
    }
}

TEST_F(TextureServiceTests, picturesTooLargeAreRefusedFromTheirHeaderBeforeDecoding)
{
    auto numTextures = _service.getNumTextures();
    // The cases break the limits separately: 8193 is one pixel too long for a side, and 4097 x
    // 4096 has sides within the limit but 4096 pixels more than 4096 x 4096.
    for (auto [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{16384, 16384}, {8193, 1}, {1, 8193}, {4097, 4096}}) {
        try {
            _service.loadTextureFromMemory(pngHeader(width, height));
            FAIL() << width << " x " << height;
        } catch (std::runtime_error const& e) {
            EXPECT_EQ(
                "Failed to load texture: the picture of " + std::to_string(width) + " x " + std::to_string(height)
                    + " pixels is larger than 16 million pixels or 8192 pixels a side",
                e.what());
        }
    }
    // Exactly at the pixel limit, so the size check lets it pass and the failure comes from
    // decoding, with the message that carries no size.
    try {
        _service.loadTextureFromMemory(pngHeader(4096, 4096));
        FAIL();
    } catch (std::runtime_error const& e) {
        EXPECT_STREQ("Failed to load texture", e.what()) << "a picture within the limits is decoded, and this one has no pixels";
    }
    EXPECT_EQ(numTextures, _service.getNumTextures());
}

TEST(TextureMipLevelTests, linearTexturesGetAFullChainAndNearestOneLevel)
{
    struct Case
    {
        int width, height;
        TextureFilter filter;
        int levels;
    };
    // The longer side decides: it is halved, rounding down, until it is 1. For 200 that is 100,
    // 50, 25, 12, 6, 3, 1, which makes 8 levels with the first.
    for (auto c : std::vector<Case>{
             {1, 1, TextureFilter::Linear, 1},
             {200, 100, TextureFilter::Linear, 8},
             {512, 256, TextureFilter::Linear, 10},
             {3, 1, TextureFilter::Linear, 2},
             {512, 256, TextureFilter::Nearest, 1}}) {
        EXPECT_EQ(c.levels, TextureService::getMipLevels(c.width, c.height, c.filter)) << c.width << "x" << c.height;
    }
}

TEST_F(TextureServiceTests, uploadedPixelsAreReadBackExactlyFromEveryFilter)
{
    std::vector<uint8_t> pixels(5 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The factor 13 is odd, so the 60 bytes all differ even after wrapping at 256, and a
        // swapped channel, row or column shows up.
        pixels[i] = static_cast<uint8_t>(i * 13 + 7);
    }
    for (auto filter : {TextureFilter::Nearest, TextureFilter::Linear}) {
        auto texture = _service.createTexture(pixels.data(), 5, 3, TextureFormat::RGBA, filter);
        EXPECT_EQ(5, texture.width);
        EXPECT_EQ(3, texture.height);
        auto image = _service.findImage(texture.id);
        ASSERT_NE(nullptr, image);
        // For 5 x 3 this is 3 levels with linear filtering (5, 2, 1) and 1 with nearest. Making
        // the smaller levels must leave level 0 unchanged.
        EXPECT_EQ(TextureService::getMipLevels(5, 3, filter), image->mipLevels);
        EXPECT_EQ(pixels, readLevel0(*image));
        _service.deleteTexture(texture.id);
    }
}

TEST_F(TextureServiceTests, texturesOfOneFilterShareASamplerAndDeletionIsDeferredAndOnce)
{
    uint8_t pixel[4] = {1, 2, 3, 4};
    auto first = _service.createTexture(pixel, 1, 1, TextureFormat::RGBA, TextureFilter::Linear);
    auto linearSampler = _service.getSampler(TextureFilter::Linear);
    // Another pixel format with the same filter must not lead to another sampler.
    auto second = _service.createTexture(pixel, 1, 1, TextureFormat::BGRA, TextureFilter::Linear);
    EXPECT_EQ(linearSampler, _service.getSampler(TextureFilter::Linear));
    // Samplers are made on demand: after the shutdown in SetUp, no texture has asked for the
    // nearest one yet.
    EXPECT_EQ(VK_NULL_HANDLE, _service.getSampler(TextureFilter::Nearest));
    EXPECT_NE(first.id, second.id);
    auto nearest = _service.createTexture(pixel, 1, 1, TextureFormat::RGBA, TextureFilter::Nearest);
    EXPECT_NE(VK_NULL_HANDLE, _service.getSampler(TextureFilter::Nearest));
    EXPECT_NE(linearSampler, _service.getSampler(TextureFilter::Nearest));
    _service.deleteTexture(nearest.id);

    // Both counts are taken after the nearest texture was deleted, so its own queued destruction
    // does not distort the comparison.
    auto numTextures = _service.getNumTextures();
    auto queued = _context.getNumDeferredDestroys();
    _service.deleteTexture(first.id);
    // Deleting an id again must have no effect: the texture count falls by one and one destruction
    // is queued, not two.
    _service.deleteTexture(first.id);
    EXPECT_EQ(numTextures - 1, _service.getNumTextures());
    EXPECT_EQ(queued + 1, _context.getNumDeferredDestroys());
    // Finishing the frame carries out the queued destructions, which empties the queue.
    _context.finishOffscreenFrame();
    EXPECT_EQ(0u, _context.getNumDeferredDestroys());
    _service.deleteTexture(second.id);
}

TEST_F(TextureServiceTests, undecodablePicturesFailWithoutLeavingATexture)
{
    auto numTextures = _service.getNumTextures();
    // Bytes in memory and a missing file must fail with the same message.
    for (auto const& load : std::vector<std::function<void()>>{
             [&] { _service.loadTextureFromMemory("not a picture"); }, [&] { _service.loadTextureFromFile("/nonexistent/picture.png"); }}) {
        try {
            load();
            FAIL();
        } catch (std::runtime_error const& e) {
            EXPECT_STREQ("Failed to load texture", e.what());
        }
    }
    EXPECT_EQ(numTextures, _service.getNumTextures());
}

TEST_F(TextureServiceTests, encodedPictureIsDecodedToRgba)
{
    // A 1 x 1 24-bit BMP with the pixel (blue 0x30, green 0x20, red 0x10).
    std::string bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,    1,    0,    24,
                       0,   0,   0,  0, 0, 4, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x20, 0x10, 0};
    auto texture = _service.loadTextureFromMemory(bmp);
    EXPECT_EQ(1, texture.width);
    // BMP stores blue first, so the channels come out reversed, and the missing alpha is filled
    // with 0xff.
    EXPECT_EQ((std::vector<uint8_t>{0x10, 0x20, 0x30, 0xff}), readLevel0(*_service.findImage(texture.id)));
    _service.deleteTexture(texture.id);
}
