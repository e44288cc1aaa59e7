#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "LavapipeContext.h"
#include "RendererTestWorld.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/SimulationRenderer/PictureTiles.h"

// Pictures larger than the render targets are made of tiles of the targets' size; joined, the tiles must give
// the picture that one piece gives, also where the glow, the fluid clouds and the bodies cross the seams.
namespace
{
    // The geometry kernels hand out vertex slots by atomics; on one GPU thread the draw order, and with it the
    // blending of overlapping sprites, is the same in every tile.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;

    // Each tile maps its pixels into the world from its own corner, which lies a float rounding away from the
    // position that the picture in one piece computes; sprite edges then fall on another side of a pixel centre
    // now and then. The blurs carry such a difference of one step in a few channels only.
    constexpr int ChannelTolerance = 2;

    struct Deviation
    {
        int largest = 0;
        int x = 0;
        int y = 0;
    };

    Deviation compare(PictureData const& expected, PictureData const& actual)
    {
        Deviation result;
        for (size_t i = 0; i < expected.pixels.size(); ++i) {
            auto difference = std::abs(static_cast<int>(expected.pixels[i]) - static_cast<int>(actual.pixels[i]));
            if (difference > result.largest) {
                auto pixel = static_cast<int>(i / 3);
                result = {difference, pixel % expected.size.x, pixel / expected.size.x};
            }
        }
        return result;
    }

    // Light sources around a corner where four tiles meet: a wide glowing body, a fluid cloud and free cells,
    // each crossing both seams.
    ContentDesc glowingBodiesAndClouds(RealVector2D const& corner)
    {
        ContentDesc result;
        uint64_t id = 1;
        for (int i = 0; i < 12000; ++i) {
            auto offset = RealVector2D{static_cast<float>(i % 300) - 150.0f, static_cast<float>(i / 300) - 20.0f};
            result._objects.push_back(createObject(id++, corner + offset, SolidDesc{}, 5));
        }
        for (int i = 0; i < 300; ++i) {
            auto offset = RealVector2D{1.5f * static_cast<float>(i % 20) - 12.0f, static_cast<float>(i / 20) + 15.0f};
            result._objects.push_back(createObject(id++, corner + offset, FluidDesc{100, 0.0f}, i % 3));
        }
        for (int i = 0; i < 60; ++i) {
            auto offset = RealVector2D{static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 30.0f};
            result._objects.push_back(createObject(id++, corner + offset, FreeCellDesc{}, 2));
        }
        return result;
    }
}

class TiledPictureTests : public RendererWorldTest<_SimulationFacadeImpl>
{
protected:
    void TearDown() override
    {
        SimulationRenderer::get().setAvailableMemoryReader({});
        SimulationRenderer::get().setLargestPictureGlowExtent(LargestPictureGlowExtent);
        RendererWorldTest::TearDown();
    }

    void createWorld(float glow, RealVector2D const& corner)
    {
        SimulationParameters parameters;
        parameters.glow.baseValue = glow;
        _facade->newSimulation(0, {1000, 1000}, parameters);
        _facade->setSimulationData(glowingBodiesAndClouds(corner));
    }

    static PictureData render(RenderView const& view, IntVector2D const& largestRenderSize)
    {
        auto result = SimulationRenderer::get().renderPicture(view, largestRenderSize);
        VulkanContext::get().finishOffscreenFrame();
        return result;
    }
};

struct TiledPictureCase
{
    std::string name;
    float glow = 0;
    float zoom = 0;
    RealVector2D upperLeft;
    float renderScale = 1.0f;
    int largestGlowExtent = LargestPictureGlowExtent;
    int targetExtent = 1024;
};

class TiledPictureEqualityTests
    : public TiledPictureTests
    , public testing::WithParamInterface<TiledPictureCase>
{};

TEST_P(TiledPictureEqualityTests, tilesJoinedGiveThePictureInOnePiece)
{
    auto const& param = GetParam();
    IntVector2D const pictureSize{1536, 1536};
    IntVector2D const targetSize{param.targetExtent, param.targetExtent};
    auto view = viewOf(param.upperLeft, param.zoom, pictureSize);
    view.renderScale = param.renderScale;
    SimulationRenderer::get().setLargestPictureGlowExtent(param.largestGlowExtent);
    // The detail lies where the second tile of the second band begins: the tiles on its far sides end at their
    // own margins, not at the picture's edges.
    auto tiling = planPictureTiles(view, targetSize, param.largestGlowExtent);
    ASSERT_EQ(param.largestGlowExtent < pictureSize.x, tiling.glowSource.has_value());
    ASSERT_GE(tiling.bands.size(), 3u);
    ASSERT_GE(tiling.bands.front().tiles.size(), 3u);
    ASSERT_LE(tiling.renderSize.x, targetSize.x) << "the margins fit into tiles of the targets' size";
    auto seam = tiling.bands[1].tiles[1].interiorOrigin;
    createWorld(param.glow, view.rectUpperLeft + RealVector2D{static_cast<float>(seam.x), static_cast<float>(seam.y)} / view.zoom);

    auto onePiece = render(view, pictureSize);
    auto tiled = render(view, targetSize);

    ASSERT_EQ(onePiece.size, tiled.size);
    auto deviation = compare(onePiece, tiled);
    EXPECT_LE(deviation.largest, ChannelTolerance) << "at " << deviation.x << "," << deviation.y;
}

INSTANTIATE_TEST_SUITE_P(
    ,
    TiledPictureEqualityTests,
    testing::Values(
        TiledPictureCase{"fullGlow", 1.0f, 2.0f, {0, 0}},
        TiledPictureCase{"noGlow", 0.0f, 2.0f, {0, 0}},
        TiledPictureCase{"fractionalCorner", 0.6f, 2.0f, {33.3f, 17.7f}},
        TiledPictureCase{"zoomedOut", 1.0f, 1.0f, {-100.0f, -50.0f}},
        TiledPictureCase{"magnified", 1.0f, 2.0f, {12.25f, 40.5f}, 2.0f},
        TiledPictureCase{"glowGiven", 1.0f, 2.0f, {0, 0}, 1.0f, 512, 512},
        TiledPictureCase{"glowGivenMagnified", 1.0f, 6.0f, {12.25f, 40.5f}, 3.0f, 600, 512}),
    [](auto const& info) { return info.param.name; });

// A picture three times the view's size, its glow computed at twice the view's: it looks as the glow that the
// picture's own bloom gives.
TEST_F(TiledPictureTests, aGivenGlowLooksAsTheBloomOfThePictureItself)
{
    IntVector2D const pictureSize{1536, 1536};
    auto view = viewOf({0, 0}, 6.0f, pictureSize);
    view.renderScale = 3.0f;
    createWorld(1.0f, (view.rectUpperLeft + view.rectLowerRight) / 2.0f);
    auto ownBloom = render(view, pictureSize);
    SimulationRenderer::get().setLargestPictureGlowExtent(1024);
    auto givenGlow = render(view, pictureSize);

    auto deviation = compare(ownBloom, givenGlow);
    uint64_t sum = 0;
    for (size_t i = 0; i < ownBloom.pixels.size(); ++i) {
        sum += std::abs(static_cast<int>(ownBloom.pixels[i]) - static_cast<int>(givenGlow.pixels[i]));
    }
    EXPECT_LE(deviation.largest, 8) << "at " << deviation.x << "," << deviation.y;
    EXPECT_LE(static_cast<double>(sum) / static_cast<double>(ownBloom.pixels.size()), 1.5);
}

TEST_F(TiledPictureTests, pictureBeyondTheFreeMemoryIsRefusedBeforeItStartsAndNamesTheLargestThatFits)
{
    createWorld(1.0f, {300, 300});
    IntVector2D const targetSize{1024, 1024};
    auto view = viewOf({0, 0}, 2.0f, {1536, 1536});
    render(viewOf({0, 0}, 2.0f, {64, 64}), targetSize);  // the graph's pipelines are made
    uint64_t const available = 24ull << 20;
    SimulationRenderer::get().setAvailableMemoryReader([=] { return std::optional<uint64_t>(available); });

    int bandsReceived = 0;
    std::string message;
    try {
        SimulationRenderer::get().renderPicture(
            view, [&](PictureData const&) { ++bandsReceived; }, targetSize);
    } catch (KivoException const& exception) {
        message = exception.what();
    }
    VulkanContext::get().finishOffscreenFrame();

    EXPECT_EQ(0, bandsReceived) << "nothing is rendered";
    EXPECT_NE(std::string::npos, message.find("1536 x 1536 pixels needs about")) << message;
    EXPECT_NE(std::string::npos, message.find("only 24 MB are free")) << message;
    auto const largestAt = message.find("that fits is ");
    ASSERT_NE(std::string::npos, largestAt) << message;
    auto const largestSide = std::stoi(message.substr(largestAt + 13));
    EXPECT_LT(largestSide, 1536);
    EXPECT_GT(largestSide, 0);

    // The size named fits in that memory, so it is made.
    int rowsReceived = 0;
    SimulationRenderer::get().renderPicture(
        scalePictureView(view, static_cast<double>(largestSide) / 1536.0), [&](PictureData const& band) { rowsReceived += band.size.y; }, targetSize);
    VulkanContext::get().finishOffscreenFrame();
    EXPECT_EQ(largestSide, rowsReceived);
}

// The graph's first run after a start compiles its pipelines, which the driver does not survive without memory:
// the first picture counts them, a later one of the same size in the same memory does not.
TEST_F(TiledPictureTests, theFirstPictureAfterAStartCountsThePipelinesThatItsGraphCompiles)
{
    createWorld(1.0f, {300, 300});
    SimulationRenderer::get().reset();
    SimulationRenderer::get().init(nullptr);
    IntVector2D const targetSize{1024, 1024};
    auto const view = viewOf({0, 0}, 2.0f, {256, 256});
    SimulationRenderer::get().setAvailableMemoryReader([] { return std::optional<uint64_t>(64ull << 20); });
    std::string message;
    try {
        render(view, targetSize);
    } catch (KivoException const& exception) {
        message = exception.what();
    }
    EXPECT_TRUE(message.starts_with("A picture of 256 x 256 pixels needs about ")) << message;
    EXPECT_NE(std::string::npos, message.find("only 64 MB are free")) << message;

    SimulationRenderer::get().setAvailableMemoryReader({});
    render(view, targetSize);
    SimulationRenderer::get().setAvailableMemoryReader([] { return std::optional<uint64_t>(64ull << 20); });
    EXPECT_EQ(view.viewSize, render(view, targetSize).size);
}

TEST_F(TiledPictureTests, aRunningWorldStandsStillWhileTheTilesAreMadeAndRunsOnAfterwards)
{
    createWorld(1.0f, {300, 300});
    _facade->runSimulation();
    std::vector<uint64_t> timestepsOfBands;
    SimulationRenderer::get().renderPicture(
        viewOf({0, 0}, 2.0f, {1536, 1536}),
        [&](PictureData const&) {
            EXPECT_FALSE(_facade->isSimulationRunning());
            timestepsOfBands.push_back(_facade->getCurrentTimestep());
        },
        {1024, 1024});
    VulkanContext::get().finishOffscreenFrame();

    ASSERT_GE(timestepsOfBands.size(), 2u);
    EXPECT_EQ(std::vector<uint64_t>(timestepsOfBands.size(), timestepsOfBands.front()), timestepsOfBands) << "every tile shows the same moment";
    EXPECT_TRUE(_facade->isSimulationRunning());
    _facade->pauseSimulation();
}
