/*
 * Copies a pixel buffer row by row into a three-byte RGB picture, taking the source row from the
 * row order and the places of red and blue from the format.
 */
#include "ReadbackPicture.h"

PictureData convertReadbackToPicture(uint8_t const* pixels, IntVector2D const& size, VkFormat format, ReadbackRowOrder rowOrder)
{
    auto isBgra = format == VK_FORMAT_B8G8R8A8_UNORM || format == VK_FORMAT_B8G8R8A8_SRGB;
    auto redByte = isBgra ? 2 : 0;
    auto blueByte = isBgra ? 0 : 2;

    PictureData result;
    result.size = size;
    result.pixels.resize(static_cast<size_t>(size.x) * size.y * 3);
    for (int row = 0; row < size.y; ++row) {
        // For a height of 4 and BottomRowFirst, picture row 0 reads source row 3 and row 3 reads
        // source row 0.
        auto sourceRow = rowOrder == ReadbackRowOrder::BottomRowFirst ? size.y - 1 - row : row;
        auto source = pixels + static_cast<size_t>(sourceRow) * size.x * 4;
        auto target = result.pixels.data() + static_cast<size_t>(row) * size.x * 3;
        for (int x = 0; x < size.x; ++x) {
            target[x * 3] = source[x * 4 + redByte];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + blueByte];
        }
    }
    return result;
}
