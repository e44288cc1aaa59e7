#pragma once

#include <cstdint>
#include <vector>

#include "Vector2D.h"

// Tightly packed 8-bit RGB rows, top row first: size.x * size.y * 3 bytes.
struct PictureData
{
    IntVector2D size;
    std::vector<uint8_t> pixels;

    bool operator==(PictureData const&) const = default;
};
