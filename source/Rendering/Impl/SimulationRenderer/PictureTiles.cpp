#include "PictureTiles.h"

#include <algorithm>
#include <cmath>

#include "DetonationAndBloomBlocks.h"
#include "FluidBlock.h"
#include "NonFluidBlock.h"

namespace
{
    // The filters between the passes (tents, box downsample, bilinear enlargements) read a few pixels beyond.
    constexpr float FilterReach = 8.0f;

    int alignUp(int value, int alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
    }

    struct AxisTile
    {
        int renderOrigin = 0;
        int interiorStart = 0;
        int interiorSize = 0;
    };

    struct AxisTiles
    {
        int renderSize = 0;
        std::vector<AxisTile> tiles;
    };

    // Tiles at the picture's edges are shifted inwards to end there: beyond its edges the picture in one piece
    // reads no content, and neither must they.
    AxisTiles planAxis(int pictureSize, int largestRenderSize, int margin, int alignment)
    {
        AxisTiles onePiece{pictureSize, {{0, 0, pictureSize}}};
        if (pictureSize <= largestRenderSize) {
            return onePiece;
        }
        auto alignedMargin = alignUp(margin, alignment);
        // Where the margins leave less interior than their own width, the tiles grow to that interior: narrower,
        // their margins would be rendered over and over, at many times the picture's pixels and time.
        auto interior = (largestRenderSize - 2 * alignedMargin) / alignment * alignment;
        interior = std::max({interior, 2 * alignedMargin, alignment});
        auto renderSize = interior + 2 * alignedMargin;
        if (renderSize >= pictureSize) {
            return onePiece;
        }
        AxisTiles result{renderSize, {}};
        for (int start = 0; start < pictureSize; start += interior) {
            auto renderOrigin = std::clamp(start - alignedMargin, 0, pictureSize - renderSize);
            result.tiles.push_back({renderOrigin, start, std::min(interior, pictureSize - start)});
        }
        return result;
    }
}

int calcPictureTileMargin(RenderView const& picture, bool glowGiven)
{
    // The given glow lies at the bloom's output scale, whose enlargement reads a texel beyond.
    auto glowReach = glowGiven ? bloomOutputScale(picture) : bloomReach(picture);
    return static_cast<int>(std::ceil(fluidReach(picture) + nonFluidReach(picture) + glowReach + FilterReach));
}

int calcPictureTileAlignment(RenderView const& picture)
{
    // The coarsest level of the pyramid lies centred at 2^-(levels + 1) of the size: its start and its texels
    // fall on whole pixels of every tile size that is a multiple of twice its texel.
    return 1 << (bloomDownsampleRepetitions(picture) + 2);
}

PictureTiling planPictureTiles(RenderView const& picture, IntVector2D const& largestRenderSize, std::optional<int> largestGlowExtent)
{
    PictureTiling result;
    if (largestGlowExtent) {
        result.glowSource = planPictureGlowSource(picture, *largestGlowExtent);
    }
    auto margin = calcPictureTileMargin(picture, result.glowSource.has_value());
    auto alignment = calcPictureTileAlignment(picture);
    auto columns = planAxis(picture.viewSize.x, largestRenderSize.x, margin, alignment);
    auto rows = planAxis(picture.viewSize.y, largestRenderSize.y, margin, alignment);

    result.renderSize = {columns.renderSize, rows.renderSize};
    RealVector2D const renderExtent = RealVector2D{static_cast<float>(columns.renderSize), static_cast<float>(rows.renderSize)} / picture.zoom;
    for (auto const& row : rows.tiles) {
        PictureBand band{row.interiorStart, row.interiorSize, {}};
        for (auto const& column : columns.tiles) {
            PictureTile tile;
            tile.interiorOrigin = {column.interiorStart, row.interiorStart};
            tile.interiorSize = {column.interiorSize, row.interiorSize};
            tile.interiorOffset = {column.interiorStart - column.renderOrigin, row.interiorStart - row.renderOrigin};
            tile.view = picture;
            if (columns.tiles.size() > 1 || rows.tiles.size() > 1) {
                tile.view.viewSize = result.renderSize;
                RealVector2D renderOrigin{static_cast<float>(column.renderOrigin), static_cast<float>(row.renderOrigin)};
                tile.view.rectUpperLeft = picture.rectUpperLeft + renderOrigin / picture.zoom;
                tile.view.rectLowerRight = tile.view.rectUpperLeft + renderExtent;
            }
            band.tiles.push_back(tile);
        }
        result.bands.push_back(std::move(band));
    }
    return result;
}

RenderView scalePictureView(RenderView const& picture, double factor)
{
    auto result = picture;
    result.viewSize = {
        std::max(1, static_cast<int>(std::floor(picture.viewSize.x * factor))), std::max(1, static_cast<int>(std::floor(picture.viewSize.y * factor)))};
    auto actualFactor = static_cast<float>(result.viewSize.x) / static_cast<float>(picture.viewSize.x);
    result.zoom = picture.zoom * actualFactor;
    result.renderScale = picture.renderScale * actualFactor;
    return result;
}
