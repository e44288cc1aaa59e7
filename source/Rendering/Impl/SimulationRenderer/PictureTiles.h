#pragma once

#include <optional>
#include <vector>

#include "Base/Vector2D.h"
#include "PictureGlow.h"
#include "Rendering/Interface/RenderView.h"

// A picture larger than the render targets is made of tiles. Each tile renders a sub-rectangle of the picture's
// view, widened on every side by a margin that holds all the pixels which the post-processing of its interior
// reads; only the interior goes into the picture, so the tiles join without seams.
struct PictureTile
{
    RenderView view;
    IntVector2D interiorOrigin;  // in the picture
    IntVector2D interiorSize;
    IntVector2D interiorOffset;  // in the tile's own picture
};

// Tiles side by side that complete the picture's rows from top to top + height.
struct PictureBand
{
    int top = 0;
    int height = 0;
    std::vector<PictureTile> tiles;
};

struct PictureTiling
{
    IntVector2D renderSize;  // of every tile
    std::vector<PictureBand> bands;
    std::optional<RenderView> glowSource;  // where the glow is computed beforehand

    bool isTiled() const { return bands.size() > 1 || (!bands.empty() && bands.front().tiles.size() > 1); }
};

// How far the post-processing of the picture's view carries the light of a pixel, in pixels; with the glow given,
// the tiles only enlarge it.
int calcPictureTileMargin(RenderView const& picture, bool glowGiven = false);
// Tiles start and extend by multiples of it, so that every level of the bloom pyramid has the same texel grid
// in each tile as in the picture made in one piece.
int calcPictureTileAlignment(RenderView const& picture);

// In one piece where the picture fits in the largest render size per dimension; otherwise tiles of that size
// along that dimension, enlarged where the margins leave an interior narrower than twice their width, and in one
// piece again where such a tile would not be smaller than the picture. A picture larger than the largest glow
// extent takes its glow from a source computed beforehand, in one piece as in tiles; without an extent the
// graph's own bloom always runs in the tiles.
PictureTiling
planPictureTiles(RenderView const& picture, IntVector2D const& largestRenderSize, std::optional<int> largestGlowExtent = LargestPictureGlowExtent);

// The same view at a picture size scaled by the factor.
RenderView scalePictureView(RenderView const& picture, double factor);
