#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "LavapipeContext.h"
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

    ObjectDesc createObject(uint64_t id, RealVector2D const& pos, ObjectTypeDesc type, int color)
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        result._type = std::move(type);
        result._color = color;
        return result;
    }

    RenderView viewOf(RealVector2D const& upperLeft, float zoom, IntVector2D const& size)
    {
        RenderView result;
        result.viewSize = size;
        result.zoom = zoom;
        result.rectUpperLeft = upperLeft;
        result.rectLowerRight = upperLeft + RealVector2D{static_cast<float>(size.x), static_cast<float>(size.y)} / zoom;
        return result;
    }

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

    // Light sources that straddle the seams of tiles whose interiors start every few hundred pixels.
    ContentDesc glowingBodiesAndClouds()
    {
        ContentDesc result;
        uint64_t id = 1;
        // A wide body left of the seam at 192 whose bloom reaches far into the tiles to its right and below.
        for (int i = 0; i < 4000; ++i) {
            result._objects.push_back(createObject(id++, {100.5f + static_cast<float>(i % 100), 150.5f + static_cast<float>(i / 100)}, SolidDesc{}, 5));
        }
        for (int i = 0; i < 300; ++i) {
            result._objects.push_back(
                createObject(id++, {330.5f + 1.5f * static_cast<float>(i % 20), 420.5f + static_cast<float>(i / 20)}, FluidDesc{100, 0.0f}, i % 3));
        }
        for (int i = 0; i < 60; ++i) {
            result._objects.push_back(createObject(id++, {560.5f + static_cast<float>(i % 10), 560.5f + static_cast<float>(i / 10)}, FreeCellDesc{}, 2));
        }
        return result;
    }
}

class TiledPictureTests : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initLavapipeContext();
        SimulationRenderer::get().init(nullptr);
    }

    static void TearDownTestSuite()
    {
        SimulationRenderer::get().reset();
        VulkanContext::get().collectAllGarbage();
    }

    void SetUp() override { SimulationFacade::setInstance(_facade); }

    void TearDown() override
    {
        SimulationRenderer::get().setAvailableMemoryReader({});
        _facade->closeSimulation();
        SimulationFacade::setInstance(nullptr);
    }

    void createWorld(float glow)
    {
        SimulationParameters parameters;
        parameters.glow.baseValue = glow;
        _facade->newSimulation(0, {800, 800}, parameters);
        _facade->setSimulationData(glowingBodiesAndClouds());
    }

    static PictureData render(RenderView const& view)
    {
        auto result = SimulationRenderer::get().renderPicture(view);
        VulkanContext::get().finishOffscreenFrame();
        return result;
    }

    // The render targets take the size of the last picture, as they take the view's size in the program.
    static void sizeTargets(IntVector2D const& size) { render(viewOf({0, 0}, 1.0f, size)); }

    std::shared_ptr<_SimulationFacadeImpl> _facade = std::make_shared<_SimulationFacadeImpl>();
};

struct TiledPictureCase
{
    std::string name;
    float glow = 0;
    float zoom = 0;
    RealVector2D upperLeft;
};

class TiledPictureEqualityTests
    : public TiledPictureTests
    , public testing::WithParamInterface<TiledPictureCase>
{};

TEST_P(TiledPictureEqualityTests, tilesJoinedGiveThePictureInOnePiece)
{
    auto const& param = GetParam();
    createWorld(param.glow);
    IntVector2D const pictureSize{1536, 1536};
    IntVector2D const targetSize{1024, 1024};
    auto view = viewOf(param.upperLeft, param.zoom, pictureSize);

    sizeTargets(pictureSize);
    auto onePiece = render(view);
    sizeTargets(targetSize);
    auto tiling = planPictureTiles(view, targetSize);
    ASSERT_GE(tiling.bands.size(), 2u);
    ASSERT_GE(tiling.bands.front().tiles.size(), 2u);
    ASSERT_LE(tiling.renderSize.x, targetSize.x) << "the margins fit into tiles of the targets' size";
    auto tiled = render(view);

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
        TiledPictureCase{"zoomedOut", 1.0f, 1.0f, {-100.0f, -50.0f}}),
    [](auto const& info) { return info.param.name; });

TEST_F(TiledPictureTests, pictureBeyondTheFreeMemoryIsRefusedBeforeItStartsAndNamesTheLargestThatFits)
{
    createWorld(1.0f);
    sizeTargets({1024, 1024});
    auto view = viewOf({0, 0}, 2.0f, {1536, 1536});
    uint64_t const available = 24ull << 20;
    SimulationRenderer::get().setAvailableMemoryReader([=] { return std::optional<uint64_t>(available); });

    int bandsReceived = 0;
    std::string message;
    try {
        SimulationRenderer::get().renderPicture(view, [&](PictureData const&) { ++bandsReceived; });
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
        scalePictureView(view, static_cast<double>(largestSide) / 1536.0), [&](PictureData const& band) { rowsReceived += band.size.y; });
    VulkanContext::get().finishOffscreenFrame();
    EXPECT_EQ(largestSide, rowsReceived);
}
