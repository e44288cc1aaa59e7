#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "SharedRenderSteps.h"

struct ImFont;

// The glow of a large picture. Its bloom reaches as far, in parts of the picture, as the view's does: at many
// times the view's size, tiles would have to hold most of the picture to blur it. So it is computed once on the
// whole picture scaled down, and every tile samples its part.
struct PictureGlow
{
    RenderView source;    // the picture scaled down
    TextureTarget image;  // the source's bloom, enlarged to the source's full size; released after the picture
};
using PictureGlowPtr = std::shared_ptr<PictureGlow>;

// Pictures wider or higher than this take their glow from the picture scaled down to this extent.
constexpr int LargestPictureGlowExtent = 2048;

// The picture scaled down to the extent; nothing where it is not larger.
std::optional<RenderView> planPictureGlowSource(RenderView const& picture, int largestGlowExtent);

// The blocks after the composed scene, for the three graphs that share its steps: detonation flashes, the bloom
// and the overlays for the view; the bloom enlarged to the full size for the glow of a picture; the given glow
// in place of the bloom, then the overlays, for the tiles of that picture. Without a given glow only the view's.
struct GlowAndOverlayBlocks
{
    std::vector<RenderBlock> forView;
    std::vector<RenderBlock> forGlowOutput;
    std::vector<RenderBlock> forGivenGlow;
};
GlowAndOverlayBlocks createGlowAndOverlayBlocks(PictureGlowPtr const& given, ImFont* labelFont);
