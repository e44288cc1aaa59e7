#include <exception>

#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"

// A picture larger than the GPU memory fails; the world view must go on showing the world afterwards.
namespace
{
    class PictureFailureTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite() { setUpProgram(); }
        static void TearDownTestSuite() { tearDownProgram(); }

        // The block of solids in the middle of the window is drawn in colour; the view's background is dark.
        static bool showsTheBlock(PictureData const& picture)
        {
            int coloured = 0;
            for (int y = WindowHeight / 2 - 40; y < WindowHeight / 2 + 40; y += 4) {
                for (int x = WindowWidth / 2 - 40; x < WindowWidth / 2 + 40; x += 4) {
                    auto const [red, green, blue] = pixelAt(picture, x, y);
                    coloured += red + green + blue > 90 ? 1 : 0;
                }
            }
            return coloured > 40;
        }
    };
}

TEST_F(PictureFailureTests, aPictureThatFindsNoMemoryLeavesTheViewAsItWas)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Under AddressSanitizer an operator new that finds no memory ends the process instead of throwing std::bad_alloc "
                    "(allocator_may_return_null covers malloc only), and the picture's pixels come from operator new";
#endif
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 30));
    closeOpenDialogs();
    auto facade = SimulationFacade::get();
    auto center = Viewport::get().getCenterInWorldPos();
    facade->setSimulationData(DescCreationService::get().createRectangle({}, center, {60, 60}, 1));
    ASSERT_TRUE(showsTheBlock(runFramesUntilWindowShows(showsTheBlock))) << "the block is drawn before the picture";

    // A large picture takes its glow from the picture scaled down to 2,048 pixels; its programs are made once,
    // with the first such picture.
    EXPECT_EQ(2560, SimulationView::get().savePicture({2560, 1600}).size.x);

    // The glow's targets take 32 MiB each and the joined picture 192 MiB: none of the caps leaves room for all.
    for (auto headroomMiB : {20ull, 60ull, 120ull, 200ull}) {
        {
            AddressSpaceCap cap(headroomMiB << 20);
            EXPECT_THROW(SimulationView::get().savePicture({8192, 8192}), std::exception) << headroomMiB;
        }
        EXPECT_TRUE(showsTheBlock(runFramesUntilWindowShows(showsTheBlock))) << "the view shows the world again after " << headroomMiB;
    }
    auto picture = SimulationView::get().savePicture({400, 300});
    EXPECT_EQ(400, picture.size.x) << "a picture that fits is made after the failed one";
}
