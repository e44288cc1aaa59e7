/*
 * Takes the rendering facade through its life as a program without a window uses it: start-up,
 * pictures, shutdown, on an engine with a 40 x 30 world. The Vulkan context, the presenter, the
 * settings and the facade instance are shared by the whole process. The fixture therefore skips if
 * the context already runs, and puts the shared state back after each test.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Base/KivoException.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Rendering/Impl/Presenter/VulkanPresenter.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"
#include "Rendering/Impl/VulkanContext.h"

// The facade as the command-line programs use it: no window, no X server, pictures rendered offscreen.
namespace
{
    class RenderingFacadeTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (VulkanContext::get().isInitialized()) {
                GTEST_SKIP() << "another test of this process started the Vulkan context";
            }
            // The Vulkan loader reads this variable when an instance is made, so it has to be set
            // before a test starts the facade.
            setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
            // The process id keeps test processes that run side by side out of each other's
            // folder.
            auto runtimeFolder = std::filesystem::temp_directory_path() / ("kivo-facade-tests-" + std::to_string(getpid()));
            std::filesystem::create_directories(runtimeFolder);
            std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
            setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);

            _engine->newSimulation(0, {40, 30}, SimulationParameters());
            SimulationFacade::setInstance(_engine);
            // Switched on beforehand, so that a test can see the offscreen start switch it off.
            GlobalSettings::get().setInteropEnabled(true);
        }

        // Googletest calls this even after a skip in SetUp, so shutdown also meets a facade that
        // was never started.
        void TearDown() override
        {
            _facade.shutdown();
            _engine->closeSimulation();
            SimulationFacade::setInstance(nullptr);
            GlobalSettings::get().setInteropEnabled(true);
        }

        // Fits the world's width to the picture: 64 x 48 gives zoom 1.6 and the lower right corner
        // (40, 30). A square picture reaches down to 40, past the world's lower edge at 30.
        static RenderView viewOfWholeWorld(IntVector2D const& size)
        {
            RenderView result;
            result.viewSize = size;
            result.zoom = static_cast<float>(size.x) / 40.0f;
            result.rectLowerRight = {40.0f, 40.0f * size.y / size.x};
            return result;
        }

        std::shared_ptr<_SimulationFacadeImpl> _engine = std::make_shared<_SimulationFacadeImpl>();
        _RenderingFacadeImpl _facade;
    };
}

TEST_F(RenderingFacadeTests, shutdownWithoutStartUpDoesNothing)
{
    _facade.shutdown();
    _facade.shutdown();
    EXPECT_FALSE(VulkanContext::get().isInitialized());
    EXPECT_FALSE(VulkanPresenter::get().isInitialized());
}

TEST_F(RenderingFacadeTests, offscreenStartUpSwitchesInteropOffWithoutWindow)
{
    _facade.initWithoutWindow();
    EXPECT_TRUE(VulkanContext::get().isInitialized());
    EXPECT_FALSE(GlobalSettings::get().isInteropEnabled()) << "geometry travels over host memory";
    EXPECT_FALSE(VulkanPresenter::get().isInitialized());
    EXPECT_FALSE(VulkanPresenter::get().isFrameOpen());

    _facade.shutdown();
    EXPECT_FALSE(VulkanContext::get().isInitialized());
}

TEST_F(RenderingFacadeTests, everyPictureFinishesItsFrameWhetherItSucceedsOrFails)
{
    _facade.initWithoutWindow();
    auto& context = VulkanContext::get();
    // One pixel more than the device allows for an image, so this picture has to fail.
    auto tooWide = static_cast<int>(context.getDeviceProperties().limits.maxImageDimension2D) + 1;

    struct Case
    {
        IntVector2D size;
        bool fails;
    };
    // The failure stands between successes to show that later pictures still work, also when the
    // size changes.
    for (auto const& [size, fails] : {Case{{64, 48}, false}, Case{{tooWide, 8}, true}, Case{{50, 50}, false}, Case{{64, 48}, false}}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        auto frameNumber = context.getFrameNumber();
        if (fails) {
            EXPECT_THROW(_facade.renderSimulationPicture(viewOfWholeWorld(size)), KivoException);
        } else {
            auto picture = _facade.renderSimulationPicture(viewOfWholeWorld(size));
            EXPECT_EQ(size, picture.size);
            // Three values per pixel and no row padding: 50 x 50 gives 7500.
            EXPECT_EQ(static_cast<size_t>(size.x) * size.y * 3, picture.pixels.size());
        }
        // The frame advances by exactly one after an exception too; otherwise its temporary
        // objects would stay queued.
        EXPECT_EQ(frameNumber + 1, context.getFrameNumber());
        EXPECT_EQ(0u, context.getNumDeferredDestroys()) << "the picture's temporary objects are destroyed at once";
    }
}
