/*
 * Checks the pure decisions made before a swapchain is created: surface format, extent, image
 * count and composite alpha. Each is a function of the listed formats or of the surface
 * capabilities, so made-up structures suffice and no window or device is needed. Most tests walk a
 * table of inputs with expected results and print the failing input.
 */
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Rendering/Impl/Presenter/SwapchainChoices.h"

namespace
{
    constexpr auto Srgb = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    constexpr auto OtherSpace = VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT;

    // Gives a surface with a fixed current extent; tests overwrite the fields they vary.
    VkSurfaceCapabilitiesKHR makeCapabilities(uint32_t minImages, uint32_t maxImages)
    {
        VkSurfaceCapabilitiesKHR result = {};
        result.minImageCount = minImages;
        result.maxImageCount = maxImages;
        result.currentExtent = {640, 480};
        result.minImageExtent = {1, 1};
        result.maxImageExtent = {4096, 4096};
        return result;
    }
}

TEST(SwapchainChoicesTests, surfaceFormatPrefersEightBitColorInSrgbSpace)
{
    struct Case
    {
        std::vector<VkSurfaceFormatKHR> listed;
        VkFormat expected;
    };
    // In order: a lone format is taken although it is not 8-bit; a UNORM format beats an SRGB one
    // listed earlier; of two suitable formats the first listed is expected; a UNORM format in
    // another colour space does not count, so the first entry remains.
    std::vector<Case> cases = {
        {{{VK_FORMAT_A2B10G10R10_UNORM_PACK32, Srgb}}, VK_FORMAT_A2B10G10R10_UNORM_PACK32},
        {{{VK_FORMAT_B8G8R8A8_SRGB, Srgb}, {VK_FORMAT_R8G8B8A8_UNORM, Srgb}}, VK_FORMAT_R8G8B8A8_UNORM},
        {{{VK_FORMAT_R16G16B16A16_SFLOAT, Srgb}, {VK_FORMAT_B8G8R8A8_UNORM, Srgb}, {VK_FORMAT_R8G8B8A8_UNORM, Srgb}}, VK_FORMAT_B8G8R8A8_UNORM},
        {{{VK_FORMAT_B8G8R8A8_SRGB, Srgb}, {VK_FORMAT_B8G8R8A8_UNORM, OtherSpace}}, VK_FORMAT_B8G8R8A8_SRGB},
    };
    for (auto const& [listed, expected] : cases) {
        EXPECT_EQ(expected, chooseSurfaceFormat(listed).format) << "first listed format " << listed.front().format;
    }
}

TEST(SwapchainChoicesTests, surfaceWithoutFormatsFails)
{
    try {
        chooseSurfaceFormat({});
        // Reached only when nothing was thrown; FAIL also leaves the test.
        FAIL() << "no exception";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("The window surface does not support any format.", error.what());
    }
}

TEST(SwapchainChoicesTests, extentFollowsTheSurfaceOrTheClampedFramebuffer)
{
    // The surface dictates 640 x 480 here, so the framebuffer size of 100 x 100 has no influence.
    auto fixed = makeCapabilities(2, 3);
    EXPECT_EQ(640u, chooseSwapchainExtent(fixed, {100, 100}).width);
    EXPECT_EQ(480u, chooseSwapchainExtent(fixed, {100, 100}).height);

    auto free = makeCapabilities(2, 3);
    // In Vulkan this largest value means that the swapchain decides the size, so the framebuffer
    // counts, clamped to the limits below.
    free.currentExtent = {std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint32_t>::max()};
    free.minImageExtent = {64, 32};
    free.maxImageExtent = {1024, 768};
    struct Case
    {
        IntVector2D framebuffer;
        uint32_t width;
        uint32_t height;
    };
    // Each side is clamped on its own: of 2000 x 10 the width falls to 1024 and the height rises
    // to 32. A framebuffer width of 0 gives the minimum of 64.
    for (auto const& [framebuffer, width, height] : std::vector<Case>{{{800, 600}, 800, 600}, {{2000, 10}, 1024, 32}, {{0, 5000}, 64, 768}}) {
        auto extent = chooseSwapchainExtent(free, framebuffer);
        EXPECT_EQ(width, extent.width) << framebuffer.x << " x " << framebuffer.y;
        EXPECT_EQ(height, extent.height) << framebuffer.x << " x " << framebuffer.y;
    }
}

TEST(SwapchainChoicesTests, imageCountIsOneAboveTheMinimumWithinTheMaximum)
{
    struct Case
    {
        uint32_t minImages;
        uint32_t maxImages;
        uint32_t expected;
    };
    // A maximum of 0 means no upper limit in Vulkan, so {2, 0} gives 2 + 1 = 3, while {2, 2} is
    // held at 2.
    for (auto const& [minImages, maxImages, expected] : std::vector<Case>{{2, 2, 2}, {2, 0, 3}, {3, 8, 4}, {1, 3, 2}}) {
        EXPECT_EQ(expected, chooseSwapchainImageCount(makeCapabilities(minImages, maxImages))) << minImages << " to " << maxImages;
    }
}

TEST(SwapchainChoicesTests, compositeAlphaTakesTheFirstSupportedModeInOrder)
{
    struct Case
    {
        VkCompositeAlphaFlagsKHR supported;
        VkCompositeAlphaFlagBitsKHR expected;
    };
    // Opaque wins when offered, and post-multiplied gives way to inherit and to pre-multiplied.
    // With no mode reported the choice is still opaque.
    std::vector<Case> cases = {
        {VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR, VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR},
        {VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR},
        {VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR | VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR, VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR},
        {VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR, VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR},
        {0, VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR},
    };
    for (auto const& [supported, expected] : cases) {
        auto capabilities = makeCapabilities(2, 3);
        capabilities.supportedCompositeAlpha = supported;
        EXPECT_EQ(expected, chooseCompositeAlpha(capabilities)) << "supported " << supported;
    }
}
