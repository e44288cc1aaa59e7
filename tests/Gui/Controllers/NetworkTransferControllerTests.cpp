/*
 * Tests uploads, downloads and deletions of the NetworkTransferController against a local test
 * server with prepared replies. The controller hands its results to other parts of the GUI, which
 * are replaced by callbacks that append a line to one event list; comparing that list checks both
 * what was called and in which order. Transfers run in the background and are completed by the
 * controller's process in the drawn frames, so the tests run frames until a message, an event or a
 * state appears. The last test also holds back long work with gates, to look at the states in
 * between.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Interface/SimulationSessionService.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Core/Viewport.h"
#include "HeldLongWork.h"
#include "LibraryTestSupport.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/SerializerService.h"
#include "TestGuiAreas.h"
#include "TestServer/TestServer.h"
#include "TestServerLogin.h"

namespace
{
    class NetworkTransferControllerTests : public LibraryTest
    {
    protected:
        void SetUp() override
        {
            LibraryTest::SetUp();
            NetworkService::get().init();
            // The address must be set before the login, which already talks to the test server.
            NetworkService::get().setServerAddress(server.getAddress());
            loginAtTestServer(server);
            controller.init();
            auto& areas = TestGuiAreas::get();
            areas.browser.onRequestRefresh = [this] { events.emplace_back("refresh"); };
            areas.browser.onNavigateTo = [this](int type, int workspace, std::string const& id) {
                events.emplace_back("navigate " + std::to_string(type) + " " + std::to_string(workspace) + " " + id);
            };
            areas.editor.onSetEditMode = [this](bool on) { events.emplace_back(on ? "edit mode on" : "edit mode off"); };
            areas.genomeEditor.onOpenGenomeTab = [this](GenomeDesc const& genome, std::optional<int> const& lineageId) {
                events.emplace_back("open genome " + genome._name + (lineageId ? " with lineage" : ""));
            };
            setLibraryContent([this] { controller.process(); });
        }

        void TearDown() override
        {
            // The controller of long work is a singleton and one test sets this wait to 0, so the
            // normal value is restored for the others.
            LongWorkController::get().setWaitInFrameMs(LongWorkController::WaitInFrameMs);
            // The callbacks capture this fixture, so they must be gone before it is destroyed.
            TestGuiAreas::reset();
            NetworkService::get().logout();
            LibraryTest::TearDown();
        }

        // The dialog can be open before its content has been drawn. The two extra frames let
        // drawnText and clickText find it.
        void runUntilMessage()
        {
            runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the message");
            runFrames(2);
        }

        // Builds a minimal genome with a single gene, which suffices because the replies of the
        // server are prepared and do not depend on it.
        static UploadNetworkResourceRequestData genomeUpload(int workspaceType)
        {
            GenomeDesc genome;
            genome._genes.emplace_back();
            UploadNetworkResourceRequestData result;
            result.name = "creature";
            result.workspaceType = workspaceType;
            result.downloadCache = std::make_shared<DownloadCache>();
            result.payload = GenomeUploadPayload{genome, ""};
            return result;
        }

        TestServer server;
        // One instance serves all tests, so they must end without a transfer under way.
        NetworkTransferController& controller = NetworkTransferController::get();
        std::vector<std::string> events;
    };
}

TEST_F(NetworkTransferControllerTests, uploadsAreConfirmedByWorkspaceAndShowTheNewResourceInTheBrowser)
{
    struct Case
    {
        int workspaceType;
        std::string title;
        std::string message;
    };
    for (auto const& [workspaceType, title, message] : std::vector<Case>{
             {2, "Uploaded", "\"creature\" is now in My uploads. Only you can see it."},
             {0, "Shared", "\"creature\" is now visible in the Community workspace. It has also been posted on the KIVO Discord."},
         }) {
        // The events of the previous row would otherwise be compared as well.
        events.clear();
        server.setReply("/uploadsimulation", {.body = R"({"result": true, "simId": "id-7"})"});
        int successCount = 0;
        controller.onUpload(genomeUpload(workspaceType), [&] { ++successCount; });
        // The upload counts as busy from the call on, and no longer once its message is shown.
        EXPECT_TRUE(controller.isBusy());
        runUntilMessage();
        EXPECT_FALSE(controller.isBusy());
        EXPECT_EQ(1, successCount);
        EXPECT_EQ(message, GenericMessageDialog::get().getMessage());
        EXPECT_TRUE(drawnText().contains(title));
        clickText("Show in browser");
        runFrames(3);
        // The refresh has to come first, so that the browser can know the new resource when it is
        // told to go to it. The id is the one from the reply; the 1 stands for a genome, followed
        // by the workspace.
        EXPECT_EQ((std::vector<std::string>{"refresh", "navigate 1 " + std::to_string(workspaceType) + " id-7"}), events);
    }
}

TEST_F(NetworkTransferControllerTests, aFailedUploadRunsNoCallbackAndAFailedDeleteRefreshesTheBrowserFirst)
{
    server.setReply("/uploadsimulation", {.body = R"({"result": false})"});
    int successCount = 0;
    controller.onUpload(genomeUpload(2), [&] { ++successCount; });
    runUntilMessage();
    EXPECT_EQ(0, successCount);
    // A failed upload leaves the browser alone, since nothing has changed on the server. This also
    // shows that the list is empty before the deletion.
    EXPECT_TRUE(events.empty());
    clickText("OK");
    runFrames(3);

    server.setReply("/deletesimulation", {.body = R"({"result": false})"});
    controller.onDelete(DeleteNetworkResourceRequestData{{"id-7"}});
    EXPECT_TRUE(controller.isBusy());
    runUntilMessage();
    EXPECT_EQ("Failed to delete item. Please try again later.", GenericMessageDialog::get().getMessage());
    // Unlike a failed upload, a failed deletion refreshes the browser, and it has done so by the
    // time the message is open.
    EXPECT_EQ(std::vector<std::string>{"refresh"}, events);
}

TEST_F(NetworkTransferControllerTests, aDownloadedGenomeOpensInTheEditorAndANewerOrUnreadableVersionIsWarnedAbout)
{
    GenomeDesc genome;
    genome._name = "swimmer";
    std::string content;
    // The server must return a genome that can really be read, because the controller deserializes
    // it before opening the editor.
    ASSERT_TRUE(SerializerService::get().serializeGenomeToString(content, genome));
    server.setReply("/downloadcontent", {.body = content});
    server.setReply("/incdownloadcount", {.body = ""});
    auto const unreadable = [](std::string const& version) {
        return "The download was successful, but the server gives '" + version
            + "' as the version of the genome, which cannot be read. The genome might not function as expected.";
    };
    struct Case
    {
        std::string version;
        std::optional<std::string> warningStart;
    };
    // The last row is a readable version that is not newer, so no warning follows. "5" has too few
    // parts and "gamma" is not accepted where "beta" is. 99999999999 does not fit into a 32-bit
    // integer and so counts as unreadable, not as newer.
    std::vector<Case> const cases = {
        {"99.0.0", "The download was successful but the genome was generated using a more recent version of KIVO. Consequently, the genome might"},
        {"5", unreadable("5")},
        {"x", unreadable("x")},
        {"5.0.0-gamma.1", unreadable("5.0.0-gamma.1")},
        {"99999999999.0.0", unreadable("99999999999.0.0")},
        {"5.0.0-beta.10", std::nullopt},
    };
    for (auto const& [version, warningStart] : cases) {
        SCOPED_TRACE(version);
        events.clear();
        controller.onDownload({"id-3", "swimmer", version, 1, std::make_shared<DownloadCache>()});
        // Unlike uploads and deletions, a running download does not make the controller busy, so
        // the wait below cannot use isBusy.
        EXPECT_FALSE(controller.isBusy());
        // Waits for the events and not for a message, because the last row shows none.
        runFramesUntil([&] { return events.size() == 2; }, "the download");
        runFrames(2);
        // The genome opens whatever its version is; the warning comes in addition. Edit mode is
        // switched on before the tab opens, and no lineage is passed.
        EXPECT_EQ((std::vector<std::string>{"edit mode on", "open genome swimmer"}), events);
        ASSERT_EQ(warningStart.has_value(), GenericMessageDialog::get().isOpen());
        if (warningStart) {
            auto const& warning = GenericMessageDialog::get().getMessage();
            EXPECT_TRUE(warning.starts_with(*warningStart)) << warning;
            EXPECT_TRUE(drawnText().contains("Warning"));
            clickText("OK");
            runFrames(3);
        }
    }
}

// The download ends while other long work runs: the world waits for it, then is built as long work of its own.
TEST_F(NetworkTransferControllerTests, aDownloadedWorldWaitsForOtherLongWorkThenOpensWithItsResourceAsOrigin)
{
    SimulationDesc world;
    // Differs from the 100 x 80 world that is open before, so the size tells which of the two
    // worlds is loaded.
    world._worldSize = {140, 90};
    world._center = {70, 45};
    world._zoom = 6;
    std::string content;
    ASSERT_TRUE(SerializerService::get().serializeSimulationToString(content, world));
    server.setReply("/downloadcontent", {.body = content});
    server.setReply("/incdownloadcount", {.body = ""});
    // Holds back the building of the world until its gate opens, so the state during the load can
    // be checked.
    auto heldUser = std::make_shared<HeldBackgroundUser>(getPersisterFacade());
    SimulationSessionService::get().setBackgroundFacadeUser(heldUser);
    auto& longWork = LongWorkController::get();
    longWork.setWaitInFrameMs(0);
    watchLongWork();
    auto otherWorkGate = std::make_shared<TestGate>();
    // Blocks until the gate opens. The gate is captured by value, so it lives as long as the work
    // needs it.
    longWork.start("Other work ...", [otherWorkGate](LongWorkProgress&) { otherWorkGate->wait(); }, {});
    runFramesUntil([&] { return longWork.isRunning(); }, "the other work");

    controller.onDownload(DownloadNetworkResourceRequestData{"world-4", "walker", "99.0.0", 0, std::make_shared<DownloadCache>()});
    // An idle persister means that the download itself is over. The frames after it give the
    // controller the chance to open the world, which it must not take yet.
    runFramesUntil([&] { return !getPersisterFacade()->isBusy(); }, "the download");
    runFrames(3);
    EXPECT_EQ("Other work ...", longWork.getDescription());
    EXPECT_TRUE(controller.isDownloading()) << "the world waits, and can still be cancelled";
    EXPECT_EQ((IntVector2D{100, 80}), SimulationFacade::get()->getWorldSize());

    otherWorkGate->open();
    // Checking the description as well is necessary, because the other work may still be the one
    // running.
    runFramesUntil([&] { return longWork.isRunning() && longWork.getDescription() == "Opening the downloaded world walker ..."; }, "the load");
    // The origin must not name the new resource while the old world is still in place.
    EXPECT_NE(std::optional<std::string>("world-4"), SimulationOriginService::get().getOrigin());
    heldUser->gate.open();
    runUntilMessage();
    EXPECT_FALSE(longWork.isBusy());
    EXPECT_FALSE(controller.isDownloading());
    EXPECT_EQ((IntVector2D{140, 90}), SimulationFacade::get()->getWorldSize());
    EXPECT_EQ(std::optional<std::string>("world-4"), SimulationOriginService::get().getOrigin());
    EXPECT_EQ((RealVector2D{70, 45}), Viewport::get().getCenterInWorldPos());
    // Version 99.0.0 is newer than the program, which does not keep the world from opening.
    EXPECT_TRUE(
        GenericMessageDialog::get().getMessage().starts_with("The download was successful but the simulation was generated using a more recent version"))
        << "the warning about the version follows the load";
}
