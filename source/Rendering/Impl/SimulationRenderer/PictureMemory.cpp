#include "PictureMemory.h"

#include <string>

#include "Base/KivoException.h"
#include "Base/StringHelper.h"

namespace
{
    // Before the graph has run, its pool is assumed at a dozen targets of colour in 16-bit floats and depth.
    constexpr uint64_t AssumedGraphBytesPerPixel = 12 * (8 + 4);
    // The tile's output target (colour and depth), its read-back buffer and its picture.
    constexpr uint64_t BytesPerTilePixel = 8 + 4 + 3;
    // A computed glow holds colour in 16-bit floats.
    constexpr uint64_t GlowBytesPerPixel = 8;
    // The encoder's window and buffers, and the geometry of a tile's part of the world.
    constexpr uint64_t FixedBytes = 16ull << 20;
    // The graph's first run compiles its pipelines, for which lavapipe's compiler took about 80 MB.
    constexpr uint64_t FirstRunBytes = 96ull << 20;

    uint64_t pixelsOf(IntVector2D const& size)
    {
        return static_cast<uint64_t>(size.x) * static_cast<uint64_t>(size.y);
    }

    uint64_t needOf(RenderView const& picture, IntVector2D const& largestRenderSize, std::optional<int> largestGlowExtent, PictureMemoryContext const& context)
    {
        return estimatePictureMemory(picture, planPictureTiles(picture, largestRenderSize, largestGlowExtent), context);
    }

    std::string describeSize(IntVector2D const& size)
    {
        return std::to_string(size.x) + " x " + std::to_string(size.y);
    }
}

uint64_t estimatePictureMemory(RenderView const& picture, PictureTiling const& tiling, PictureMemoryContext const& context)
{
    auto renderPixels = pixelsOf(tiling.renderSize);
    uint64_t result = FixedBytes + renderPixels * BytesPerTilePixel;
    auto const hasRun = context.graphBytesPerPixel > 0;
    auto graphBytesPerPixel = hasRun ? context.graphBytesPerPixel : AssumedGraphBytesPerPixel;
    if (!hasRun) {
        result += FirstRunBytes;
    }
    if (tiling.glowSource) {
        // The glow's own graph with the glow it leaves, then the tiles' graph; the first may still wait for the
        // end of the frame while the second runs.
        result += pixelsOf(tiling.glowSource->viewSize) * (graphBytesPerPixel + GlowBytesPerPixel) + graphBytesPerPixel * renderPixels;
    } else if (tiling.renderSize != context.currentTargetSize) {
        // Targets of another size are made anew while the old ones wait for the end of the frame.
        result += graphBytesPerPixel * renderPixels;
    }
    auto bandHeight = tiling.bands.empty() ? 0 : tiling.bands.front().height;
    result += pixelsOf({picture.viewSize.x, bandHeight}) * 3;
    // The joined picture and its encoding, which may take as much again.
    if (context.pictureHeldWhole) {
        result += pixelsOf(picture.viewSize) * 3 * 2;
    }
    return result;
}

void checkPictureMemory(
    RenderView const& picture,
    PictureTiling const& tiling,
    IntVector2D const& largestRenderSize,
    std::optional<int> largestGlowExtent,
    PictureMemoryContext const& context,
    std::optional<uint64_t> const& availableMemory)
{
    if (!availableMemory) {
        return;
    }
    auto need = estimatePictureMemory(picture, tiling, context);
    if (need <= *availableMemory) {
        return;
    }
    // The need grows with the size: the largest fitting factor is found by halving the interval.
    double fits = 0.0;
    double exceeds = 1.0;
    for (int i = 0; i < 30 && exceeds - fits > 1e-4; ++i) {
        auto factor = (fits + exceeds) / 2;
        if (needOf(scalePictureView(picture, factor), largestRenderSize, largestGlowExtent, context) <= *availableMemory) {
            fits = factor;
        } else {
            exceeds = factor;
        }
    }
    auto message = "A picture of " + describeSize(picture.viewSize) + " pixels needs about " + StringHelper::formatByteSize(need) + " of memory, but only "
        + StringHelper::formatByteSize(*availableMemory) + " are free. ";
    auto largest = scalePictureView(picture, fits).viewSize;
    if (fits > 0.0) {
        message += "The largest picture of this shape that fits is " + describeSize(largest) + " pixels.";
    } else {
        message += "No picture of this shape fits.";
    }
    throw KivoException(message);
}
