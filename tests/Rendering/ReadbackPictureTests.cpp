/*
 * Converts synthetic four-channel read-backs to RGB pictures and checks every pixel, covering both
 * channel orders and both row orders. The source bytes encode their own coordinates, so a swapped
 * channel, row or column shows up as a wrong value.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Rendering/Impl/Presenter/ReadbackPicture.h"

namespace
{
    // Pixel (x, y) of the read-back holds red 10x + y, green 100 + y, blue 200 + x and alpha 7.
    std::vector<uint8_t> makeReadback(IntVector2D const& size, bool bgra)
    {
        std::vector<uint8_t> result;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                uint8_t red = static_cast<uint8_t>(10 * x + y);
                uint8_t blue = static_cast<uint8_t>(200 + x);
                // Only red and blue trade places between the layouts; alpha is the constant 7,
                // which must not appear in the picture.
                result.insert(result.end(), {bgra ? blue : red, static_cast<uint8_t>(100 + y), bgra ? red : blue, 7});
            }
        }
        return result;
    }
}

TEST(ReadbackPictureTests, picturesAreRgbWithRowsInTheRequestedOrder)
{
    struct Case
    {
        VkFormat format;
        ReadbackRowOrder rowOrder;
        IntVector2D size;
    };
    // Width and height differ in most rows so that mixing them up is noticed. The packed A8B8G8R8
    // format lies in memory as R, G, B, A on little-endian machines and therefore counts as RGBA.
    std::vector<Case> cases = {
        {VK_FORMAT_R8G8B8A8_UNORM, ReadbackRowOrder::TopRowFirst, {3, 2}},
        {VK_FORMAT_B8G8R8A8_UNORM, ReadbackRowOrder::TopRowFirst, {3, 2}},
        {VK_FORMAT_B8G8R8A8_SRGB, ReadbackRowOrder::BottomRowFirst, {2, 3}},
        {VK_FORMAT_R8G8B8A8_SRGB, ReadbackRowOrder::BottomRowFirst, {4, 1}},
        {VK_FORMAT_A8B8G8R8_UNORM_PACK32, ReadbackRowOrder::BottomRowFirst, {2, 2}},
    };
    for (auto const& [format, rowOrder, size] : cases) {
        auto isBgra = format == VK_FORMAT_B8G8R8A8_UNORM || format == VK_FORMAT_B8G8R8A8_SRGB;
        auto readback = makeReadback(size, isBgra);
        auto picture = convertReadbackToPicture(readback.data(), size, format, rowOrder);

        // Both checks end the test on failure, which keeps the pixel loop from reading outside the
        // picture.
        ASSERT_EQ(size, picture.size);
        ASSERT_EQ(static_cast<size_t>(size.x * size.y * 3), picture.pixels.size());
        for (int y = 0; y < size.y; ++y) {
            // With size 2 x 3 and the bottom row first, picture row 0 comes from source row 2, so
            // its pixel at x = 1 is 12, 102, 201.
            auto sourceRow = rowOrder == ReadbackRowOrder::BottomRowFirst ? size.y - 1 - y : y;
            for (int x = 0; x < size.x; ++x) {
                auto pixel = &picture.pixels[(y * size.x + x) * 3];
                EXPECT_EQ(10 * x + sourceRow, pixel[0]) << "format " << format << " at " << x << ", " << y;
                EXPECT_EQ(100 + sourceRow, pixel[1]) << "format " << format << " at " << x << ", " << y;
                EXPECT_EQ(200 + x, pixel[2]) << "format " << format << " at " << x << ", " << y;
            }
        }
    }
}
