#include <gtest/gtest.h>

#include "LavapipeContext.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GlslConversion.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "Rendering/Impl/RenderGraph.h"
#include "Rendering/Shaders/BloomBrightPartFS.h"
#include "StepPictures.h"

namespace
{
    class FullscreenShadersTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();

        // Runs the steps as one sequence into the graph's final target and returns its rows as stored.
        std::vector<uint8_t> render(std::vector<RenderStep> const& firstBlock, RenderStep const& last, RenderView const& view)
        {
            std::vector<RenderBlock> blocks;
            if (!firstBlock.empty()) {
                blocks.push_back({RenderSequence{firstBlock}});
            }
            blocks.push_back({RenderSequence{{last}}});
            return renderStepPicture(std::move(blocks), nullptr, view).pixels;
        }
    };

    RenderStepDescription describe(ShaderSource const& source)
    {
        RenderStepDescription result;
        result.shaderSource = source;
        return result;
    }

    RenderView viewOf(IntVector2D const& size, float zoom, RealVector2D const& upperLeft)
    {
        RenderView result;
        result.viewSize = size;
        result.zoom = zoom;
        result.rectUpperLeft = upperLeft;
        result.rectLowerRight = upperLeft + RealVector2D{size.x / zoom, size.y / zoom};
        return result;
    }
}

TEST_F(FullscreenShadersTests, everyProgramCompilesWithinThePushConstantLimit)
{
    for (auto const& [name, source] : FullscreenShaders::getAll()) {
        EXPECT_TRUE(source.vertex.starts_with("\n#version 450")) << name;
        EXPECT_TRUE(source.fragment.starts_with("\n#version 450")) << name;
        EXPECT_LE(convertToVulkanGlsl({source.vertex, source.fragment}).pushConstantSize, 128u) << name;
        EXPECT_NO_THROW(_Shader::create(source.vertex, source.fragment)) << name;
    }
}

// The world is 2 x 1 units, the view 4 x 2 pixels at zoom 1 from (-1, 0): columns 0 and 3 lie outside, and so
// does the lower picture row (world y 1.5), which targets store first.
TEST_F(FullscreenShadersTests, backgroundIsDrawnInsideTheWorldAndBlackOutsideWithRowsFromTheBottom)
{
    auto background = describe(FullscreenShaders::Background);
    background.setUniform("background", FloatColorRGB{0.0f, 0.0f, 1.0f});
    auto step = _PostProcessingRenderStep::create(background);
    // worldSize is a vec2 built-in; without a simulation facade it is set here through the shader directly.
    step->getShader()->setVec2("worldSize", {2.0f, 1.0f});

    auto pixels = render({}, step, viewOf({4, 2}, 1.0f, {-1.0f, 0.0f}));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto pixel = &pixels[(row * 4 + column) * 4];
            auto inside = (column == 1 || column == 2) && row == 1;
            EXPECT_EQ(inside ? 255 : 0, pixel[2]) << row << "," << column;
            EXPECT_EQ(0, pixel[0]);
            EXPECT_EQ(255, pixel[3]);
        }
    }
}

// The copy's vertex stage and its lookup flip the texture coordinate once each, so without borderless
// rendering the stored rows come out as they went in.
TEST_F(FullscreenShadersTests, moduloCopyWithoutBorderlessRenderingKeepsTheStoredRowOrder)
{
    auto background = describe(FullscreenShaders::Background);
    background.setUniform("background", FloatColorRGB{1.0f, 1.0f, 1.0f});
    auto createBackgroundStep = [&] {
        auto step = _PostProcessingRenderStep::create(background);
        step->getShader()->setVec2("worldSize", {4.0f, 1.0f});
        return step;
    };
    auto view = viewOf({4, 2}, 1.0f, {0.0f, 0.0f});
    auto direct = render({}, createBackgroundStep(), view);
    auto copied = render({createBackgroundStep()}, _PostProcessingRenderStep::create(describe(FullscreenShaders::ModuloCopy)), view);

    auto rowOf = [](std::vector<uint8_t> const& pixels, int row) { return std::vector<uint8_t>(pixels.begin() + row * 16, pixels.begin() + row * 16 + 16); };
    EXPECT_NE(rowOf(direct, 0), rowOf(direct, 1));
    EXPECT_EQ(direct, copied);
}

TEST_F(FullscreenShadersTests, scissorRectangleClearsTheWholeTargetAndReceivesTheOnlyDrawing)
{
    auto description = describe(
        {QuadVS,
         R"(
#version 450
out vec4 FragColor;
void main() { FragColor = vec4(1.0, 1.0, 0.0, 1.0); }
)",
         {}});
    description.clearAlpha = 0.0f;
    description.scissorFunction = [](UniformMap const&, RenderView const&, int) { return std::optional<VkRect2D>(VkRect2D{{1, 0}, {2, 1}}); };
    auto pixels = render({}, _PostProcessingRenderStep::create(description), viewOf({4, 2}, 1.0f, {0.0f, 0.0f}));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto pixel = std::vector<uint8_t>(pixels.begin() + (row * 4 + column) * 4, pixels.begin() + (row * 4 + column) * 4 + 4);
            auto inside = row == 0 && (column == 1 || column == 2);
            EXPECT_EQ(inside ? (std::vector<uint8_t>{255, 255, 0, 255}) : (std::vector<uint8_t>{0, 0, 0, 0}), pixel) << row << "," << column;
        }
    }
}

// A red picture, then a yellow pass into the same target whose scissor is columns 1 and 2 of the top row and whose
// cleared area leaves column 3 out: that column keeps the red.
TEST_F(FullscreenShadersTests, clearedAreaOfAScissoredPassIsTheOnlyPartOfTheTargetItClears)
{
    auto red = describe({QuadVS, "\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n", {}});
    auto yellow = describe({QuadVS, "\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0, 1.0, 0.0, 1.0); }\n", {}});
    yellow.targetIndex = 0;
    yellow.clearAlpha = 1.0f;
    yellow.scissorFunction = [](UniformMap const&, RenderView const&, int) { return std::optional<VkRect2D>(VkRect2D{{1, 0}, {2, 1}}); };
    yellow.clearedAreaFunction = [](UniformMap const&, RenderView const&, int) { return std::optional<VkRect2D>(VkRect2D{{0, 0}, {3, 2}}); };
    auto sequence = RenderSequence{{_PostProcessingRenderStep::create(red), _PostProcessingRenderStep::create(yellow)}};
    auto pixels = renderStepPicture({{sequence}}, nullptr, viewOf({4, 2}, 1.0f, {0.0f, 0.0f})).pixels;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto pixel = std::vector<uint8_t>(pixels.begin() + (row * 4 + column) * 4, pixels.begin() + (row * 4 + column) * 4 + 4);
            auto expected = column == 3                    ? std::vector<uint8_t>{255, 0, 0, 255}
                : row == 0 && (column == 1 || column == 2) ? std::vector<uint8_t>{255, 255, 0, 255}
                                                           : std::vector<uint8_t>{0, 0, 0, 255};
            EXPECT_EQ(expected, pixel) << row << "," << column;
        }
    }
}

// A step drawn at half the picture scale fills the centred half of each axis and leaves the rest of its target.
TEST_F(FullscreenShadersTests, stepAtHalfPictureScaleDrawsIntoTheCentredHalfOfItsTarget)
{
    auto red = describe({QuadVS, "\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n", {}});
    auto yellow = describe({QuadVS, "\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0, 1.0, 0.0, 1.0); }\n", {}});
    yellow.targetIndex = 0;
    yellow.pictureScale = [](UniformMap const&, RenderView const&) { return 0.5f; };
    auto sequence = RenderSequence{{_PostProcessingRenderStep::create(red), _PostProcessingRenderStep::create(yellow)}};
    auto pixels = renderStepPicture({{sequence}}, nullptr, viewOf({8, 4}, 1.0f, {0.0f, 0.0f})).pixels;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            auto pixel = std::vector<uint8_t>(pixels.begin() + (row * 8 + column) * 4, pixels.begin() + (row * 8 + column) * 4 + 4);
            auto inside = column >= 2 && column < 6 && row >= 1 && row < 3;
            auto expected = inside ? std::vector<uint8_t>{255, 255, 0, 255} : std::vector<uint8_t>{255, 0, 0, 255};
            EXPECT_EQ(expected, pixel) << row << "," << column;
        }
    }
}

// The scene (1, -1, 0) tone-maps to (0.872, -0.872, 0); added to the background (0, 1, 0.5) only afterwards, its
// negative green darkens the background's instead of being clipped.
TEST_F(FullscreenShadersTests, toneMappedSumAddsTheBackgroundUntoned)
{
    auto fill = [](char const* fragment) { return _PostProcessingRenderStep::create(describe({QuadVS, fragment, {}})); };
    RenderBlock inputs = {
        RenderSequence{{fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0, -1.0, 0.0, 1.0); }\n")}},
        RenderSequence{{fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(5.0, 5.0, 5.0, 1.0); }\n")}},
        RenderSequence{{fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(5.0, 5.0, 5.0, 1.0); }\n")}},
        RenderSequence{{fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(0.0, 1.0, 0.5, 1.0); }\n")}},
    };
    auto merge = describe(FullscreenShaders::WeightedSum);
    merge.uniforms = {{"colorFactor1", 1.0f}, {"toneMapped", 1}, {"backgroundAdded", 1}};
    auto pixels = renderStepPicture({inputs, {RenderSequence{{_PostProcessingRenderStep::create(merge)}}}}, nullptr, viewOf({2, 2}, 1.0f, {0.0f, 0.0f})).pixels;
    std::vector<int> const expected = {222, 33, 128, 255};
    for (size_t channel = 0; channel < 4; ++channel) {
        EXPECT_NEAR(expected[channel], pixels[channel], 1) << "channel " << channel;
    }
}

// The lit scene's left pixel is bright enough to glow, its right one is not: the bright part doubles only the
// left one, (0.4, 0.2, 0.1) tone-mapped to (174, 120, 70), while the right one tone-maps to (22, 15, 8); the
// background (0, 0, 0.25) is the third and last input.
TEST_F(FullscreenShadersTests, finalMergeWeighsTheBrightPartOfTheSceneAndAddsTheLastInputAsBackground)
{
    auto fill = [](char const* fragment) { return _PostProcessingRenderStep::create(describe({QuadVS, fragment, {}})); };
    RenderBlock inputs = {
        RenderSequence{{fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(5.0, 5.0, 5.0, 1.0); }\n")}},
        RenderSequence{{fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = gl_FragCoord.x < 1.0 ? "
                             "vec4(0.2, 0.1, 0.05, 1.0) : vec4(0.03, 0.02, 0.01, 1.0); }\n")}},
        RenderSequence{{fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(0.0, 0.0, 0.25, 1.0); }\n")}},
    };
    auto merge = describe(FullscreenShaders::WeightedSum);
    merge.uniforms = {{"colorFactor2", 1.0f}, {"colorFactor3", 1.0f}, {"brightPartAdded", 1}, {"toneMapped", 1}, {"backgroundAdded", 1}};
    auto pixels = renderStepPicture({inputs, {RenderSequence{{_PostProcessingRenderStep::create(merge)}}}}, nullptr, viewOf({2, 1}, 1.0f, {0.0f, 0.0f})).pixels;
    std::vector<int> const expected = {174, 120, 134, 255, 22, 15, 72, 255};
    for (size_t channel = 0; channel < expected.size(); ++channel) {
        EXPECT_NEAR(expected[channel], pixels[channel], 1) << "channel " << channel;
    }
}

// Taking the bright part while filtering the first level gives the picture of a bright pass followed by the plain
// filter, with even and odd view sizes (the filter's samples fall on texel corners or centres) and at the edges,
// where the samples are clamped. The pattern crosses the brightness threshold between neighbouring texels.
TEST_F(FullscreenShadersTests, downsampleTakingTheBrightPartEqualsABrightPassBeforeTheFilter)
{
    auto pattern = [] {
        return _PostProcessingRenderStep::create(describe(
            {QuadVS,
             "\n#version 450\nout vec4 FragColor;\nvoid main() { vec2 p = gl_FragCoord.xy; FragColor = vec4(0.3 * fract(p.x * 0.37 + p.y * 0.11), "
             "0.2 * fract(p.y * 0.23), 0.1 * fract(p.x * 0.53), 1.0); }\n",
             {}}));
    };
    static std::string const brightPassFS = std::string("\n#version 450\n") + BloomBrightPartFS
        + "uniform sampler2D inputTexture1;\nin vec2 texCoord;\nout vec4 FragColor;\n"
          "void main() { FragColor = vec4(brightPart(texture(inputTexture1, texCoord).rgb), 1.0); }\n";
    auto downsample = [](bool brightPartTaken) {
        auto description = describe(FullscreenShaders::Downsample);
        description.setUniform("scale", 0.5f).setUniform("brightPartTaken", brightPartTaken ? 1 : 0);
        return _PostProcessingRenderStep::create(description);
    };

    for (auto const& size : {IntVector2D{16, 8}, IntVector2D{13, 7}}) {
        auto view = viewOf(size, 1.0f, {0.0f, 0.0f});
        auto folded = render({pattern()}, downsample(true), view);
        auto separate = render({pattern(), _PostProcessingRenderStep::create(describe({QuadVS, brightPassFS, {}}))}, downsample(false), view);
        auto plain = render({pattern()}, downsample(false), view);
        ASSERT_EQ(separate.size(), folded.size());
        for (size_t i = 0; i < folded.size(); ++i) {
            EXPECT_NEAR(separate[i], folded[i], 1) << size.x << " x " << size.y << ", byte " << i;
        }
        EXPECT_NE(plain, folded) << size.x << " x " << size.y;
    }
}

// A merge that thresholds its second input gives the picture of the threshold pass followed by the plain merge.
// The sprite layer's pattern crosses the threshold between neighbouring pixels and varies its coverage.
TEST_F(FullscreenShadersTests, mergeThresholdingItsSecondInputEqualsTheThresholdPassBeforeIt)
{
    auto fill = [](char const* fragment) { return _PostProcessingRenderStep::create(describe({QuadVS, fragment, {}})); };
    auto fluid = [&] { return fill("\n#version 450\nout vec4 FragColor;\nvoid main() { FragColor = vec4(0.1, 0.05, 0.2, 1.0); }\n"); };
    auto sprites = [&] {
        return fill("\n#version 450\nout vec4 FragColor;\nvoid main() { vec2 p = gl_FragCoord.xy; FragColor = vec4(0.3 * fract(p.x * 0.37), "
                    "0.2 * fract(p.y * 0.23), 0.1, 0.5 + 0.5 * fract(p.x * 0.11 + p.y * 0.29)); }\n");
    };
    auto merge = [](bool thresholded) {
        auto description = describe(FullscreenShaders::WeightedSum);
        description.uniforms = {{"colorFactor1", 1.0f}, {"colorFactor2", 2.0f}, {"input2Thresholded", thresholded ? 1 : 0}};
        return RenderBlock{RenderSequence{{_PostProcessingRenderStep::create(description)}}};
    };
    auto view = viewOf({16, 8}, 1.0f, {0.0f, 0.0f});
    auto folded = renderStepPicture({{RenderSequence{{fluid()}}, RenderSequence{{sprites()}}}, merge(true)}, nullptr, view).pixels;
    auto separate = renderStepPicture(
                        {{RenderSequence{{fluid()}}, RenderSequence{{sprites(), _PostProcessingRenderStep::create(describe(FullscreenShaders::Metaballs))}}},
                         merge(false)},
                        nullptr,
                        view)
                        .pixels;
    auto unthresholded = renderStepPicture({{RenderSequence{{fluid()}}, RenderSequence{{sprites()}}}, merge(false)}, nullptr, view).pixels;
    ASSERT_EQ(separate.size(), folded.size());
    for (size_t i = 0; i < folded.size(); ++i) {
        EXPECT_NEAR(separate[i], folded[i], 1) << "byte " << i;
    }
    EXPECT_NE(unthresholded, folded);
}

TEST_F(FullscreenShadersTests, postProcessingRejectsMoreThanFourInputs)
{
    auto step = _PostProcessingRenderStep::create(describe(FullscreenShaders::MaxCombine));
    RenderStepContext context;
    context.inputTextures.resize(5, createTextureTarget());
    try {
        step->recordDrawing(context);
        FAIL();
    } catch (std::exception const& e) {
        EXPECT_STREQ("CHECK failed with expression: numTextures <= 4", e.what());
    }
}

// The world is 8 x 8 units at zoom 1 in a view of 16 x 16 pixels, so its edge runs through the middle of the
// picture: grey inside, black outside. Far from the edge the body is flat, and with the depth colour off every
// term of the filter is neutral there; at the edge the body is reshaped.
TEST_F(FullscreenShadersTests, roundedBodiesChangeOnlyTheEdgesOfFlatBodiesAndNothingWithoutStrength)
{
    auto createBackground = [] {
        auto description = describe(FullscreenShaders::Background);
        description.setUniform("background", FloatColorRGB{0.4f, 0.4f, 0.4f});
        auto step = _PostProcessingRenderStep::create(description);
        step->getShader()->setVec2("worldSize", {8.0f, 8.0f});
        return step;
    };
    auto createRoundedBodies = [](float effectStrength) {
        auto description = describe(FullscreenShaders::RoundedBodies);
        UniformMap const strengths = {
            {"effectStrength", effectStrength},
            {"warpFrequency", 3.5f},
            {"smoothingStrength", 0.3f},
            {"depthStrength", 0.0f},
            {"roundingStrength", 0.35f},
            {"reliefStrength", 4.0f},
            {"shadingStrength", 0.8f},
            {"membraneStrength", 0.15f},
            {"scatterStrength", 0.08f},
            {"specularStrength", 0.08f},
            {"cavityStrength", 0.5f},
            {"grainFrequency", 25.0f}};
        for (auto const& [name, value] : strengths) {
            description.setUniform(name, value);
        }
        return _PostProcessingRenderStep::create(description);
    };
    auto view = viewOf({16, 16}, 1.0f, {0.0f, 0.0f});
    auto input = render({}, createBackground(), view);
    auto withoutStrength = render({createBackground()}, createRoundedBodies(0.0f), view);
    auto withStrength = render({createBackground()}, createRoundedBodies(1.0f), view);

    EXPECT_EQ(input, withoutStrength);
    auto pixel = [](std::vector<uint8_t> const& pixels, int column, int row) {
        return std::vector<uint8_t>(pixels.begin() + (row * 16 + column) * 4, pixels.begin() + (row * 16 + column) * 4 + 4);
    };
    EXPECT_EQ(pixel(input, 3, 12), pixel(withStrength, 3, 12));  // flat interior, 4 pixels from the edges
    EXPECT_NE(pixel(input, 7, 12), pixel(withStrength, 7, 12));  // the last column inside the world
    EXPECT_EQ(pixel(input, 12, 3), pixel(withStrength, 12, 3));  // black outside stays black
}
