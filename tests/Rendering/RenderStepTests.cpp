/*
 * Exercises three parts of the renderer without a window: the uniforms and skip decision of a
 * render step, the images of a texture target, and the shared full-screen quad. The step tests
 * only compute values and record no drawing. The others start the lavapipe context and count its
 * deferred destroys to see what was released.
 */
#include <gtest/gtest.h>

#include "LavapipeContext.h"
#include "Rendering/Impl/RenderStep.h"

namespace
{
    // The smallest concrete step: its empty recordDrawing lets the uniform and skip logic of the
    // base class be called alone.
    class PlainStep : public _RenderStep
    {
    public:
        explicit PlainStep(RenderStepDescription const& description)
            : _RenderStep(description, DepthMode_None)
        {}
        void recordDrawing(RenderStepContext) override {}
    };

    float floatOf(UniformMap const& map, std::string const& name)
    {
        return std::get<float>(map.at(name));
    }
}

TEST(RenderStepTests, fixedUniformsKeepTheirFirstValueAndWinOverProvidedOnes)
{
    RenderStepDescription description;
    description.setUniform("strength", 1.0f).setUniform("strength", 2.0f);
    EXPECT_EQ(1.0f, floatOf(description.uniforms, "strength"));

    // The merge must give strength 1 from the fixed uniforms, not 3, and glow 0.5, which only the
    // provider knows.
    description.uniformProvider = [](SimulationParameters const&, RenderView const&) { return UniformMap{{"strength", 3.0f}, {"glow", 0.5f}}; };
    PlainStep step(description);
    auto uniforms = step.computeUniforms(SimulationParameters(), RenderView());
    EXPECT_EQ(1.0f, floatOf(uniforms, "strength"));
    EXPECT_EQ(0.5f, floatOf(uniforms, "glow"));
    EXPECT_EQ(nullptr, step.getShader());
}

TEST(RenderStepTests, skipConditionSeesTheComputedUniformsAndIsOffWithoutOne)
{
    RenderStepDescription description;
    EXPECT_FALSE(PlainStep(description).isSkipped(SimulationParameters(), RenderView()));

    description.setUniform("strength", 0.0f);
    description.skipCondition = [](UniformMap const& uniforms, RenderView const& view) {
        // The result also needs the zoom of a default RenderView to be below 2.
        return std::get<float>(uniforms.at("strength")) == 0.0f && view.zoom < 2.0f;
    };
    EXPECT_TRUE(PlainStep(description).isSkipped(SimulationParameters(), RenderView()));
}

TEST(TextureTargetTests, depthImageFollowsResizesOnlyOnceItExists)
{
    auto& context = initLavapipeContext();
    auto target = createTextureTarget();
    target->resize({4, 4}, VK_FORMAT_R16G16B16A16_SFLOAT);
    EXPECT_EQ(VK_NULL_HANDLE, target->depth.image);
    target->resize({6, 2}, VK_FORMAT_R16G16B16A16_SFLOAT);
    EXPECT_EQ(VK_NULL_HANDLE, target->depth.image);

    target->ensureDepth();
    // Depth was made at 6 x 2, so a resize that forgot it would leave it unequal to the colour
    // image.
    target->resize({3, 5}, VK_FORMAT_R16G16B16A16_SFLOAT);
    EXPECT_EQ((IntVector2D{3, 5}), target->depth.size);
    EXPECT_EQ(VK_FORMAT_D32_SFLOAT, target->depth.format);

    target->color.layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    // Only the tracked layout is dropped; the image handle stays, so nothing is allocated again.
    target->discardContents();
    EXPECT_EQ(VK_IMAGE_LAYOUT_UNDEFINED, target->color.layout);
    EXPECT_NE(VK_NULL_HANDLE, target->color.image);
    target.reset();
    context.finishOffscreenFrame();
    EXPECT_EQ(0u, context.getNumDeferredDestroys());
}

TEST(FullscreenQuadTests, quadIsSharedWhileHeldAndBuiltAgainAfterwards)
{
    auto& context = initLavapipeContext();
    context.collectAllGarbage();  // what earlier work of this process released
    auto first = getFullscreenQuad();
    auto second = getFullscreenQuad();
    EXPECT_EQ(first, second);
    auto const* vertices = static_cast<float const*>(first->vertexBuffer.mapped);
    EXPECT_EQ((std::vector<float>{1, 1, 0, 1, 1}), std::vector<float>(vertices, vertices + 5));
    auto const* indices = static_cast<uint32_t const*>(first->indexBuffer.mapped);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 3, 1, 2, 3}), std::vector<uint32_t>(indices, indices + 6));

    first.reset();
    second.reset();
    // One entry each for the vertex and the index buffer, queued once the last holder lets go.
    EXPECT_EQ(2u, context.getNumDeferredDestroys());
    EXPECT_NE(nullptr, getFullscreenQuad());
}
