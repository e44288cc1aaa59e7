#include <gtest/gtest.h>

#include <imgui.h>

#include "Base/KivoException.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/CellTypeLabelAtlas.h"
#include "Rendering/Impl/CellTypeOverlayRenderStep.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "StepPictures.h"

namespace
{
    constexpr int AtlasSize = CellTypeLabelAtlas::Size;
    constexpr int RowHeight = CellTypeLabelAtlas::RowHeight;

    // Dear ImGui's built-in pixel font (13 pixels, 7 pixels advance), drawn at 16 pixels.
    class LabelFont
    {
    public:
        LabelFont()
        {
            _font = _atlas.AddFontDefault();
            _atlas.Build();
        }
        ImFont& get() { return *_font; }
        float getAdvance() const { return 7.0f * 16.0f / _font->FontSize; }

    private:
        ImFontAtlas _atlas;
        ImFont* _font = nullptr;
    };

    struct Rgba
    {
        uint8_t r, g, b, a;
        bool operator==(Rgba const&) const = default;
    };

    Rgba atlasPixel(std::vector<uint8_t> const& pixels, int x, int y)
    {
        auto p = &pixels[(static_cast<size_t>(y) * AtlasSize + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Rightmost column with any ink in the atlas row, or -1.
    int inkRightEdge(std::vector<uint8_t> const& pixels, int row)
    {
        auto result = -1;
        for (int y = row * RowHeight; y < (row + 1) * RowHeight; ++y) {
            for (int x = 0; x < AtlasSize; ++x) {
                if (atlasPixel(pixels, x, y).a > 0) {
                    result = std::max(result, x);
                }
            }
        }
        return result;
    }
}

// Each row ends where its label's letters end: the shadow pen starts at x 6, so a label of n letters ends
// before 6 + n advances. Rows below the 17 labels stay transparent.
TEST(CellTypeLabelAtlasTests, rowsHoldTheLabelsInTableOrderAndNothingBelow)
{
    LabelFont font;
    auto pixels = CellTypeLabelAtlas::rasterize(font.get());
    ASSERT_EQ(static_cast<size_t>(AtlasSize) * AtlasSize * 4, pixels.size());

    auto labels = CellTypeLabelAtlas::getLabels();
    ASSERT_EQ(17u, labels.size());
    EXPECT_EQ("Void", labels[13]);
    EXPECT_EQ("Free Cell", labels[16]);
    for (int row = 0; row < 17; ++row) {
        auto expectedEnd = 6.0f + labels[row].size() * font.getAdvance();
        auto edge = inkRightEdge(pixels, row);
        EXPECT_GT(edge, expectedEnd - font.getAdvance()) << labels[row];
        EXPECT_LE(edge, expectedEnd) << labels[row];
    }
    for (int y = 17 * RowHeight; y < AtlasSize; ++y) {
        for (int x = 0; x < AtlasSize; ++x) {
            ASSERT_EQ((Rgba{0, 0, 0, 0}), atlasPixel(pixels, x, y)) << x << "," << y;
        }
    }
}

// Fully covered text pixels are opaque white even where the shadow lies beneath them, and each has its shadow
// one pixel to the right and down (80 % black unless text covers that pixel too).
TEST(CellTypeLabelAtlasTests, whiteTextLiesOverItsShadowOffsetRightAndDown)
{
    LabelFont font;
    auto pixels = CellTypeLabelAtlas::rasterize(font.get());
    auto numTextPixels = 0;
    auto numShadowOnlyPixels = 0;
    for (int y = 0; y + 1 < 17 * RowHeight; ++y) {
        for (int x = 0; x + 1 < AtlasSize; ++x) {
            auto pixel = atlasPixel(pixels, x, y);
            EXPECT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b) << x << "," << y;
            if (pixel == Rgba{0, 0, 0, 204}) {
                ++numShadowOnlyPixels;
            }
            if (pixel == Rgba{255, 255, 255, 255}) {
                ++numTextPixels;
                auto shadow = atlasPixel(pixels, x + 1, y + 1);
                EXPECT_TRUE(shadow == (Rgba{255, 255, 255, 255}) || shadow == (Rgba{0, 0, 0, 204}) || shadow.a > 204) << x << "," << y;
            }
        }
    }
    EXPECT_GT(numTextPixels, 100);
    EXPECT_GT(numShadowOnlyPixels, 100);
}

TEST(CellTypeLabelAtlasTests, aLetterWithoutGlyphAndWithoutFallbackIsRejected)
{
    LabelFont pixelSource;
    ImFont emptyFont;
    emptyFont.FontSize = 13.0f;
    emptyFont.ContainerAtlas = pixelSource.get().ContainerAtlas;
    try {
        CellTypeLabelAtlas::rasterize(emptyFont);
        FAIL();
    } catch (KivoException const& e) {
        EXPECT_STREQ("CHECK failed with expression: glyph", e.what());
    }
}

namespace
{
    class CellTypeOverlayRenderStepTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();
        LabelFont _font;

        RenderStep createStep(bool withFont, std::optional<int> targetIndex = std::nullopt)
        {
            RenderStepDescription description;
            description.shaderSource = GeometryShaders::CellTypeOverlay;
            description.targetIndex = targetIndex;
            return _CellTypeOverlayRenderStep::create(description, withFont ? &_font.get() : nullptr);
        }
    };
}

TEST_F(CellTypeOverlayRenderStepTests, recordsNothingUnlessZoomedInBeyond25WithOverlayAndFont)
{
    struct Case
    {
        bool withFont;
        float zoom;
        float renderScale;
        bool cellInfoOverlay;
    };
    std::vector<Case> const cases = {{true, 25.0f, 1.0f, true}, {true, 50.0f, 2.0f, true}, {true, 30.0f, 1.0f, false}, {false, 30.0f, 1.0f, true}};
    for (auto const& testCase : cases) {
        auto step = createStep(testCase.withFont);
        RenderStepContext context;  // no command buffer and no target: recording anything would crash
        context.view.zoom = testCase.zoom;
        context.view.renderScale = testCase.renderScale;
        context.view.cellInfoOverlay = testCase.cellInfoOverlay;
        EXPECT_NO_THROW(step->recordDrawing(context));
    }
}

// One object per band of 40 pixels, at pixel (10, 20) of its band: at screen zoom 30 its label quad spans 480 x 20
// pixels from 3.75 pixels right of and 3.75 pixels below the object, and shows one atlas row stretched over it.
// Each band must match the expected row better than any other row.
TEST_F(CellTypeOverlayRenderStepTests, labelShowsTheAtlasRowOfTheObjectKind)
{
    struct Case
    {
        int32_t state;
        int expectedRow;
    };
    std::vector<Case> const cases = {{0 << 8, 14}, {1 << 8, 15}, {2 << 8, 16}, {(3 << 8) | 13, 13}, {(3 << 8) | 2, 2}};
    constexpr int BandHeight = 40;
    std::vector<ObjectVertexData> objects;
    for (size_t i = 0; i < cases.size(); ++i) {
        ObjectVertexData object = {};
        object.pos[0] = 10.0f / 30.0f;
        object.pos[1] = (20.0f + BandHeight * i) / 30.0f;
        object.state = cases[i].state;
        objects.push_back(object);
    }
    auto buffers = _VulkanGeometryBuffers::create();
    NumRenderObjects counts;
    counts.objects = objects.size();
    buffers->ensureCapacity(counts, {});
    buffers->upload(GeometryBufferType_Objects, objects.data(), objects.size() * sizeof(ObjectVertexData));
    auto view = viewAtZoom({512, BandHeight * static_cast<int>(cases.size())}, 30.0f);
    view.cellInfoOverlay = true;
    // The overlay draws over the picture before it and never clears; a black background comes first.
    RenderStepDescription background;
    background.shaderSource = FullscreenShaders::Background;
    auto backgroundStep = _PostProcessingRenderStep::create(background);
    backgroundStep->getShader()->setBool("borderlessRendering", true);
    auto picture = renderStepPicture({{RenderSequence{{backgroundStep, createStep(true, 0)}}}}, buffers, view);

    auto atlasPixels = CellTypeLabelAtlas::rasterize(_font.get());
    auto const left = 13.75f, top = 13.75f, width = 480.0f, height = 20.0f;
    for (size_t i = 0; i < cases.size(); ++i) {
        auto bandTop = BandHeight * static_cast<int>(i);
        auto bestRow = -1;
        auto bestDifference = std::numeric_limits<double>::max();
        for (int row = 0; row < 17; ++row) {
            double difference = 0;
            for (int y = 0; y < BandHeight; ++y) {
                for (int x = 0; x < 512; ++x) {
                    auto u = (x + 0.5f - left) / width;
                    auto v = (y + 0.5f - top) / height;
                    auto expected = 0.0;
                    if (u >= 0 && u < 1 && v >= 0 && v < 1) {
                        auto texel = atlasPixel(atlasPixels, static_cast<int>(u * AtlasSize), row * RowHeight + static_cast<int>(v * (RowHeight - 1)));
                        expected = texel.r * texel.a / 255.0;
                    }
                    difference += std::abs(expected - picture.at(x, bandTop + y)[0]);
                }
            }
            if (difference < bestDifference) {
                bestDifference = difference;
                bestRow = row;
            }
        }
        EXPECT_EQ(cases[i].expectedRow, bestRow) << cases[i].state;
    }
}
