/*
 * Checks that opening a library world runs as long work beside the window's frames, and that the
 * world, view and origin change together at the end or not at all. The fixture puts a gate between
 * the session service and the persister, which holds the load on its own thread. The shared helper
 * starts a load, checks the previous state while the gate is closed, opens the gate and waits for
 * the end; each test then checks the outcome. The gate never closes again, so a test can hold one
 * load only.
 */
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "GpuRuntime/GpuRuntime.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Core/Viewport.h"
#include "HeldLongWork.h"
#include "LibraryTestSupport.h"
#include "Persister/SerializerTestSupport.h"

namespace
{
    // A world opened from the library, with the engine's part held on its thread until the test has seen the window
    // go on; the previous world is 100 x 80 with an origin of its own.
    class LibraryLoadAsLongWorkTests : public LibraryTest
    {
    protected:
        void SetUp() override
        {
            LibraryTest::SetUp();
            // This is the fixture's own controller, not the shared instance, so the content below
            // has to process it itself.
            controller.init();
            // As in the main loop: while long work runs, no controller touches the facade.
            setLibraryContent([this] {
                if (!LongWorkController::get().isRunning()) {
                    controller.process();
                }
            });
            runFrame();
            // Wraps the persister created by the base SetUp, so this has to come after it. From
            // here on, a world's replacement passes through the gate.
            heldUser = std::make_shared<HeldBackgroundUser>(getPersisterFacade());
            SimulationSessionService::get().setBackgroundFacadeUser(heldUser);
            LongWorkController::get().setWaitInFrameMs(0);
            watchLongWork();

            // Values that differ from those in the stored files, such as centre {50, 40} against
            // {30, 20} and zoom 4 against 7, so that a view or origin taken over too early is
            // noticed.
            auto& origin = SimulationOriginService::get();
            origin.setOrigin("previous resource");
            origin.setNameInLibrary("previous");
            origin.setLocalFile(libraryFolder / "previous.sim");
            Viewport::get().setCenterInWorldPos({50, 40});
            Viewport::get().setZoomFactor(4);
        }

        void TearDown() override
        {
            // Comes first: if a test ended before opening the gate, finishing the long work would
            // otherwise wait for the gate's deadline of 60 seconds. Opening it a second time does
            // no harm.
            heldUser->gate.open();
            LongWorkController::get().finish();
            // The held user goes only after the work has finished, and before the base class shuts
            // the persister down.
            SimulationSessionService::get().setBackgroundFacadeUser(getPersisterFacade());
            LongWorkController::get().setWaitInFrameMs(LongWorkController::WaitInFrameMs);
            LibraryTest::TearDown();
        }

        // The work is seen running for frames on end while the previous world, its view and its origin stay.
        void openAndWatchTheWindowGoOn(std::filesystem::path const& path)
        {
            // The counter must stand still while the work is held and rise by exactly one at its
            // end, whether the load succeeds or is refused.
            auto changesBefore = SimulationOriginService::get().getChangeCounter();
            controller.loadSimulation(path);
            // The call above only starts the load; it takes some frames until the long work is
            // seen running.
            runFramesUntil([] { return LongWorkController::get().isRunning(); }, "the long work");
            runFrames(3);
            EXPECT_TRUE(LongWorkController::get().isRunning());
            EXPECT_EQ("Opening " + path.filename().string() + " ...", LongWorkController::get().getDescription());
            EXPECT_TRUE(controller.isBusy(path)) << "no rename or delete while the world is being built";
            expectThePreviousWorld("while the work runs");
            EXPECT_EQ(changesBefore, SimulationOriginService::get().getChangeCounter());

            // Until here the loading thread has not touched the engine, which is why the previous
            // world could be read in the meantime.
            heldUser->gate.open();
            // Waits for the controller to let go of the path, which happens after success and
            // failure alike, so both tests can use this helper.
            runFramesUntil([&] { return !controller.isBusy(path); }, "the end of the load");
            EXPECT_FALSE(LongWorkController::get().isBusy());
            EXPECT_EQ(changesBefore + 1, SimulationOriginService::get().getChangeCounter()) << "observers hear of a load, also a failed one";
        }

        // The text is added to each failure, because the same checks run both during the load and
        // after a refused one.
        void expectThePreviousWorld(std::string const& when) const
        {
            auto const& origin = SimulationOriginService::get();
            EXPECT_EQ((IntVector2D{100, 80}), SimulationFacade::get()->getWorldSize()) << when;
            EXPECT_EQ(std::optional<std::string>("previous resource"), origin.getOrigin()) << when;
            EXPECT_EQ(std::optional<std::string>("previous"), origin.getNameInLibrary()) << when;
            EXPECT_EQ(libraryFolder / "previous.sim", origin.getLocalFile()) << when;
            EXPECT_EQ((RealVector2D{50, 40}), Viewport::get().getCenterInWorldPos()) << when;
            EXPECT_EQ(4.0f, Viewport::get().getZoomFactor()) << when;
        }

        // Puts the bytes straight into the library folder, without the controller, so the file
        // exists before the load starts and no save is under way.
        std::filesystem::path writeLibraryFile(std::string const& name, SimulationDesc const& simulation) const
        {
            auto path = libraryFolder / (name + ".sim");
            writeFileBytes(path, createSimulationFileAsHeld(simulation));
            return path;
        }

        // Shared with the session service; the fixture keeps it to reach the gate.
        std::shared_ptr<HeldBackgroundUser> heldUser;
        LocalLibraryController controller{[] { return int64_t{1000}; }};
    };
}

TEST_F(LibraryLoadAsLongWorkTests, theWorldIsBuiltAsLongWorkAndItsViewOriginAndFlashbackFollowOnceItRuns)
{
    SimulationDesc stored;
    stored._worldSize = {160, 120};
    stored._center = {30, 20};
    stored._zoom = 7;
    stored._content._objects = {solidAt(1, {10, 10}), solidAt(2, {20, 20})};
    auto path = writeLibraryFile("opened", stored);

    openAndWatchTheWindowGoOn(path);

    auto const& origin = SimulationOriginService::get();
    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << GenericMessageDialog::get().getMessage();
    EXPECT_EQ((IntVector2D{160, 120}), SimulationFacade::get()->getWorldSize());
    EXPECT_EQ(2, SimulationFacade::get()->getSimulationData()._objects.size());
    EXPECT_EQ((RealVector2D{30, 20}), Viewport::get().getCenterInWorldPos());
    EXPECT_EQ(7.0f, Viewport::get().getZoomFactor());
    // The previous world came from a resource, the loaded one from a file, so the old origin has
    // to be cleared and not merely left behind.
    EXPECT_EQ(std::nullopt, origin.getOrigin());
    // The library name is the file name without ".sim".
    EXPECT_EQ(std::optional<std::string>("opened"), origin.getNameInLibrary());
    EXPECT_EQ(path, origin.getLocalFile());

    // Empties the world first, so that the two objects found afterwards can only come from the
    // flashback.
    SimulationFacade::get()->clear();
    SimulationFlashbackService::get().loadFlashback();
    EXPECT_EQ(2, SimulationFacade::get()->getSimulationData()._objects.size()) << "the loaded world is the flashback";
}

// The file reads well; only the engine refuses it: the device is made too small for the world while the work waits.
TEST_F(LibraryLoadAsLongWorkTests, aWorldTheEngineRefusesLeavesThePreviousWorldSeenAsBeforeAndSaysWhy)
{
    SimulationDesc stored;
    stored._worldSize = {10000, 10000};
    stored._center = {30, 20};
    stored._content._objects = {solidAt(1, {10, 10})};
    auto path = writeLibraryFile("huge", stored);
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    ASSERT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
    // Total minus free is what is in use now, and the capacity becomes twice that. With 300 MB in
    // use, for example, 600 MB would be allowed: room for the small world, but not for one of
    // 10000 x 10000.
    GpuRuntime::testOnly_setMemoryCapacity(2 * (totalBytes - freeBytes));

    openAndWatchTheWindowGoOn(path);
    // Lifted only after the load has ended, since the refusal happens once the gate is open. A
    // failed expectation in the helper does not skip this line.
    GpuRuntime::testOnly_setMemoryCapacity(0);

    EXPECT_EQ("The simulation could not be loaded: there was not enough memory for it. The world is kept as it was.", GenericMessageDialog::get().getMessage());
    expectThePreviousWorld("after the failed load");
}
