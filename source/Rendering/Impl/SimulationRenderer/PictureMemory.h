#pragma once

#include <cstdint>
#include <optional>

#include "PictureTiles.h"

// What the renderer holds besides the picture's tiles.
struct PictureMemoryContext
{
    IntVector2D currentTargetSize;    // of the render graph's pooled targets, which tiles of that size reuse
    uint64_t graphBytesPerPixel = 0;  // of all pooled targets together, 0 before the graph has run
    bool pictureHeldWhole = false;    // the caller keeps the picture and its encoding instead of streaming it
};

// The memory that rendering the picture adds, in bytes, when it is made of the planned tiles.
uint64_t estimatePictureMemory(RenderView const& picture, PictureTiling const& tiling, PictureMemoryContext const& context);

// Throws KivoException before any rendering when the picture, made of the planned tiles, needs more than the
// available memory: it names both figures and the largest picture of the same shape that fits, planned alike.
void checkPictureMemory(
    RenderView const& picture,
    PictureTiling const& tiling,
    IntVector2D const& largestRenderSize,
    std::optional<int> largestGlowExtent,
    PictureMemoryContext const& context,
    std::optional<uint64_t> const& availableMemory);
