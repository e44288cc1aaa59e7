#include <algorithm>
#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

#include "Base/ImageLoaderService.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Controllers/PictureJob.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/SimulationRenderer/PictureTiles.h"

// A saved picture larger than the view is rendered in tiles of the view's size and written band by band; the
// file must show what one piece of the picture's size shows, the glow across the seams included.
namespace
{
    // The geometry kernels hand out vertex slots by atomics; on one GPU thread the draw order, and with it the
    // blending of overlapping sprites, is the same in every tile and in the picture in one piece.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;

    class TiledPictureSaveTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite() { setUpProgram(); }
        static void TearDownTestSuite() { tearDownProgram(); }
    };
}

TEST_F(TiledPictureSaveTests, aPictureLargerThanTheViewIsWrittenInTilesThatJoinAsOnePiece)
{
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 30));
    closeOpenDialogs();
    auto facade = SimulationFacade::get();
    auto parameters = facade->getSimulationParameters();
    parameters.glow.baseValue = 1.0f;
    facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    // Zoomed out far enough that the glow's reach, magnified twice, leaves room in tiles of the view's size.
    Viewport::get().setZoomFactor(1.0f);
    // The block's edges lie a fraction of a pixel away from the pixel centres: a tile maps the world from its own
    // corner, a float rounding away from the picture's, which would tip a sprite edge that falls exactly on a
    // centre to the other pixel.
    auto center = Viewport::get().getCenterInWorldPos() + RealVector2D{0.13f, 0.13f};
    facade->setSimulationData(DescCreationService::get().createRectangle({}, center, {300, 120}, 1));
    runFrames(3);

    // Twice the view, a multiple of the bloom pyramid's alignment, so that one piece has the tiles' texel grid.
    auto viewSize = Viewport::get().getViewSize();
    IntVector2D const size{viewSize.x * 2, viewSize.y * 2};
    auto view = SimulationView::get().buildPictureView(size);
    auto tiling = planPictureTiles(view, Viewport::get().getViewSize());
    ASSERT_GE(tiling.bands.size(), 2u);
    ASSERT_GE(tiling.bands.front().tiles.size(), 2u);
    ASSERT_LE(tiling.renderSize.x, viewSize.x);
    ASSERT_EQ(0, size.x % calcPictureTileAlignment(view));
    ASSERT_EQ(0, size.y % calcPictureTileAlignment(view));
    auto path = workingFolder() / "large.png";
    PictureJob::createFile(path, size)->runToEnd();
    auto written = ImageLoaderService::get().loadImage(path);
    ASSERT_TRUE(written.has_value());
    auto onePiece = SimulationRenderer::get().renderPicture(view, size);
    runFrames(2);

    ASSERT_EQ(onePiece.size, written->size);
    // A tile places a sprite's edge up to a fraction of a pixel apart from where the whole picture places it, so
    // a value may differ by what it changes across one pixel there; everywhere else by a rounding step or two.
    auto channel = [&](PictureData const& picture, int x, int y, int c) {
        return static_cast<int>(picture.pixels[(static_cast<size_t>(y) * picture.size.x + x) * 3 + c]);
    };
    auto changeAcrossOnePixel = [&](int x, int y, int c) {
        int result = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                auto neighbour = channel(onePiece, std::clamp(x + dx, 0, size.x - 1), std::clamp(y + dy, 0, size.y - 1), c);
                result = std::max(result, std::abs(neighbour - channel(onePiece, x, y, c)));
            }
        }
        return result;
    };
    int beyondTolerance = 0;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            for (int c = 0; c < 3; ++c) {
                auto deviation = std::abs(channel(onePiece, x, y, c) - channel(*written, x, y, c));
                beyondTolerance += deviation > 2 + changeAcrossOnePixel(x, y, c) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(0, beyondTolerance);
}
