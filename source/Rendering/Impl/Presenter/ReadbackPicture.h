#pragma once

#include <cstdint>

#include <volk.h>

#include "Base/PictureData.h"

enum class ReadbackRowOrder : int
{
    TopRowFirst = 0,
    BottomRowFirst = 1,  // render targets: the picture's first row is the image's last one
};

// Turns tightly packed 4-byte pixels read back from an image into an RGB picture; BGRA formats are swapped so
// that the picture is always RGB, and the fourth byte is dropped.
PictureData convertReadbackToPicture(uint8_t const* pixels, IntVector2D const& size, VkFormat format, ReadbackRowOrder rowOrder);
