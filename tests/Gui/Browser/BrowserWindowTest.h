#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Base/GlobalSettings.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Browser/BrowserWindow.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Core/DelayedExecutionController.h"

#include "BrowserServerTest.h"
#include "GuiTestHarness.h"

// The browser window in real frames, as the main loop runs it: controller, local library and window in their
// order, over the real persister talking to the test server and a library folder of real .sim files.
class BrowserWindowTest : public GuiTest
{
protected:
    // Two featured simulations in folders, a public one, a private one of ann's and a public genome.
    static std::string resourceListReply()
    {
        return R"([
        {"id": "17", "userName": "ann", "simulationName": "Swarms/Fish/school", "timestamp": "2026-12-01 10:00:00",
         "likesByType": {"1": 2}, "numDownloads": 4, "workspace": 1, "type": 0, "version": "5.0.0", "description": "fish", "width": 100,
         "height": 50, "particles": 1234567, "contentSize": 2048000},
        {"id": "21", "userName": "ann", "simulationName": "Swarms/birds", "timestamp": "2026-12-05 10:00:00",
         "likesByType": [], "numDownloads": 1, "workspace": 1, "type": 0, "version": "5.0.0", "description": "", "width": 100,
         "height": 50, "particles": 10, "contentSize": 2048},
        {"id": "18", "userName": "bob", "simulationName": "walker", "timestamp": "2026-12-02 10:00:00",
         "likesByType": {"3": 3}, "numDownloads": 0, "workspace": 0, "type": 0, "version": "5.0.0", "description": "", "width": 100,
         "height": 50, "particles": 10, "contentSize": 2048},
        {"id": "19", "userName": "ann", "simulationName": "Drafts/Old/draft", "timestamp": "2026-12-03 10:00:00",
         "likesByType": [], "numDownloads": 0, "workspace": 2, "type": 0, "version": "5.0.0", "description": "", "width": 100,
         "height": 50, "particles": 10, "contentSize": 2048},
        {"id": "20", "userName": "bob", "simulationName": "seed", "timestamp": "2026-12-04 10:00:00",
         "likesByType": [], "numDownloads": 0, "workspace": 0, "type": 1, "version": "5.0.0", "description": "", "width": 0,
         "height": 0, "particles": 1234, "contentSize": 999}
    ])";
    }

    virtual void setServerReplies()
    {
        _server().setReply("/getversionedsimulationlist", {.body = resourceListReply()});
        _server().setReply(
            "/getuserlist", {.body = R"([{"userName": "ann", "starsReceived": 2, "starsGiven": 0, "timestamp": "2026-12-01 10:00:00", "online": true,
                "lastDayOnline": true, "timeSpent": 3600, "gpu": "NVIDIA GeForce RTX 4090"}])"});
        _server().setReply("/getlikedsimulationsanonymously", {.body = "[]"});
        _server().setReply("/getlikedsimulations", {.body = "[]"});
        _server().setReply("/getactivesimulatorcount", {.body = R"({"activeSimulators": 5, "lastDaySimulators": 9})"});
    }

    // The user list is kept narrow, so that the resources have room on the small test screen.
    virtual float simulatorsWidth() const { return 120; }

    // Runs before the window's first frame, with the library folder empty and the simulation running.
    virtual void prepareLibrary() {}

    void SetUp() override
    {
        GuiTest::SetUp();
        _environment.setUp([this] { setServerReplies(); });
        _libraryFolder = _environment._folder / "library";
        std::filesystem::create_directories(_libraryFolder);
        auto& settings = GlobalSettings::get();
        settings.setString("controllers.simulation library.main folder", _libraryFolder.string());
        // The window's default size is larger than the test screen.
        storeWindowPlacement("windows.browser", {0, 0}, {WindowWidth, WindowHeight});
        settings.setFloat("windows.browser.simulators width", simulatorsWidth());
        SimulationFacade::get()->newSimulation(0, {100, 80}, SimulationParameters());
        LocalLibraryController::get().init();
        NetworkTransferController::get().init();
        LoginController::get().init();
        prepareLibrary();
        startWindow();
    }

    void TearDown() override
    {
        stopWindow();
        LocalLibraryController::get().shutdown();
        SimulationFacade::get()->closeSimulation();
        _environment.tearDown();
        GuiTest::TearDown();
    }

    void startWindow()
    {
        BrowserWindow::get().init();
        setContent([] {
            LocalLibraryController::get().process();
            LoginController::get().process();
            BrowserController::get().process();
            BrowserWindow::get().process();
            DelayedExecutionController::get().process();
        });
        ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
        runFrames(2);
    }

    void stopWindow()
    {
        BrowserWindow::get().shutdown();
        setContent({});
    }

    // A program restart of the browser: its settings are written and read again over a new model.
    void restartWindow()
    {
        stopWindow();
        BrowserController::get().shutdown();
        BrowserController::get().init();
        startWindow();
    }

    bool runFramesUntil(std::function<bool()> const& condition, int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            runFrame();
            if (condition()) {
                return true;
            }
        }
        return false;
    }

    void waitForLibrarySaves()
    {
        auto& library = LocalLibraryController::get();
        setContent([] { LocalLibraryController::get().process(); });
        ASSERT_TRUE(runFramesUntil([&] { return !library.isSaving(); }));
    }

    static BrowserData const& data() { return BrowserController::get().getBrowserData(); }
    static WorkspaceId currentWorkspace() { return data()->getCurrentWorkspaceId(); }

    bool shows(std::string const& text) const { return drawnText().contains(text); }

    TestServer& _server() { return _environment._server; }

    BrowserServerEnvironment _environment;
    std::filesystem::path _libraryFolder;
};
