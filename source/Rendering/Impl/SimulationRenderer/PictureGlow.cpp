#include "PictureGlow.h"

#include <algorithm>

#include "DetonationAndBloomBlocks.h"
#include "OverlayBlock.h"
#include "PictureTiles.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"

namespace
{
    // Both the tile's rows and the glow's lie bottom up: texture coordinate 0 is the lower edge of the world
    // rectangle. The window is taken from the world rectangles, which the geometry maps onto the pictures. The
    // final merge reads the bloom in the centred part of 1 / scale of the target: the whole target holds the glow
    // of scale times the tile's extent, so that the merge's filter finds the glow beyond the tile's edges too.
    UniformMap calcGlowWindow(RenderView const& tile, RenderView const& source, float scale)
    {
        auto sourceWidth = source.rectLowerRight.x - source.rectUpperLeft.x;
        auto sourceHeight = source.rectLowerRight.y - source.rectUpperLeft.y;
        auto extentX = (tile.rectLowerRight.x - tile.rectUpperLeft.x) / sourceWidth;
        auto extentY = (tile.rectLowerRight.y - tile.rectUpperLeft.y) / sourceHeight;
        auto originX = (tile.rectUpperLeft.x - source.rectUpperLeft.x) / sourceWidth;
        auto originY = 1.0f - (tile.rectUpperLeft.y - source.rectUpperLeft.y) / sourceHeight - extentY;
        auto border = (scale - 1.0f) / 2.0f;
        return {
            {"glowOriginX", originX - border * extentX},
            {"glowOriginY", originY - border * extentY},
            {"glowExtentX", scale * extentX},
            {"glowExtentY", scale * extentY}};
    }

    // Draws the tile's part of the given glow where the final merge reads the bloom.
    class _PictureGlowRenderStep : public _PostProcessingRenderStep
    {
    public:
        static RenderStep create(PictureGlowPtr const& glow) { return RenderStep(new _PictureGlowRenderStep(glow)); }

        void recordDrawing(RenderStepContext context) override
        {
            context.inputTextures = {_glow->image};
            _PostProcessingRenderStep::recordDrawing(std::move(context));
        }

    private:
        explicit _PictureGlowRenderStep(PictureGlowPtr const& glow)
            : _PostProcessingRenderStep(createDescription(glow))
            , _glow(glow)
        {}

        static RenderStepDescription createDescription(PictureGlowPtr const& glow)
        {
            auto result = createStepDescription(FullscreenShaders::PictureGlow);
            result.uniformProvider = [glow](SimulationParameters const&, RenderView const& view) {
                return calcGlowWindow(view, glow->source, bloomOutputScale(view));
            };
            return result;
        }

        PictureGlowPtr _glow;
    };

    // The bloom as the final merge reads it, enlarged from the centre to the full size.
    RenderStep createBloomEnlargementStep()
    {
        auto description = createStepDescription(FullscreenShaders::Upsample);
        description.uniformProvider = [](SimulationParameters const&, RenderView const& view) { return UniformMap{{"scale", bloomOutputScale(view)}}; };
        return _PostProcessingRenderStep::create(description);
    }
}

std::optional<RenderView> planPictureGlowSource(RenderView const& picture, int largestGlowExtent)
{
    auto extent = std::max(picture.viewSize.x, picture.viewSize.y);
    if (extent <= largestGlowExtent) {
        return std::nullopt;
    }
    return scalePictureView(picture, static_cast<double>(largestGlowExtent) / extent);
}

GlowAndOverlayBlocks createGlowAndOverlayBlocks(PictureGlowPtr const& given, ImFont* labelFont)
{
    auto detonation = createDetonationBlocks();
    auto bloom = createBloomBlocks();
    auto overlay = createOverlayBlock(labelFont);
    auto join = [](std::vector<std::vector<RenderBlock>> const& parts) {
        std::vector<RenderBlock> result;
        for (auto const& part : parts) {
            result.insert(result.end(), part.begin(), part.end());
        }
        return result;
    };
    if (!given) {
        return {join({detonation, bloom, overlay}), {}, {}};
    }
    RenderBlock enlargedBloom = {RenderSequence{{createBloomEnlargementStep()}}};
    RenderBlock givenGlow = {RenderSequence{{_PictureGlowRenderStep::create(given)}}, RenderSequence{{createSelectorStep(0)}}};
    return {join({detonation, bloom, overlay}), join({detonation, bloom, {enlargedBloom}}), join({detonation, {givenGlow}, overlay})};
}
