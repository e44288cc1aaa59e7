/*
 * Draws the details panel and the reaction popup in one window and lets tests drive them through
 * the browser data they share with the controller. Each frame draws the widgets first, then runs
 * the controllers and finally the dialogs, so requests made by a click are worked off after the
 * drawing. A test fills the data with refreshAndWait or listLocalFiles, picks an entry with
 * selectResource or selectFolder, and looks at the drawn text. The helpers run frames themselves
 * and rely on the content that SetUp installs.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Browser/BrowserDetailsWidget.h"
#include "Gui/Browser/BrowserReactionPopup.h"
#include "Gui/Browser/BrowserResourceActions.h"
#include "Gui/Browser/BrowserWidgetHelper.h"
#include "Gui/Browser/DownloadPanel.h"
#include "Gui/Browser/EditSimulationDialog.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/Library/LocalLibraryService.h"

#include "BrowserServerTest.h"
#include "GuiTestHarness.h"

// The details panel, its actions, the download panel, the edit and message dialogs and the reaction popup in real frames, over
// the browser's controller, the transfer and library controllers, the real persister, the test server and a
// library folder of real files.
class BrowserViewTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The replies are handed over first, before the controllers and widgets below are set up.
        _environment.setUp([this] { setServerReplies(); });
        SimulationFacade::get()->newSimulation(0, {100, 80}, SimulationParameters());
        _libraryFolder = _environment._folder / "library";
        std::filesystem::create_directories(_libraryFolder);
        auto& library = LocalLibraryController::get();
        library.init();
        library.setMainFolder(_libraryFolder);
        NetworkTransferController::get().init();
        static_cast<MainLoopEntity&>(SaveSimulationDialog::get()).init();
        // No browser window runs here, so a refresh requested through the GUI areas is passed
        // straight to the controller.
        TestGuiAreas::get().browser.onRequestRefresh = [] { BrowserController::get().refresh(false); };
        _details = _BrowserDetailsWidget::create(data(), _BrowserPictureCache::create(), BrowserResourceActions::create(data()));
        _reactionPopup = _BrowserReactionPopup::create(data());
        // From here on frames call drawFrame, which dereferences both widgets; they must exist
        // before this line.
        setContent([this] { drawFrame(); });
        runFrames(2);
    }

    void TearDown() override
    {
        // Needs the content still in place, because the dialogs close by clicks in running frames.
        closeDialogs();
        setContent({});
        // One frame without content runs before the simulation and the environment go away, so
        // nothing of this fixture draws over them.
        runFrame();
        SimulationFacade::get()->closeSimulation();
        _environment.tearDown();
        GuiTest::TearDown();
    }

    // Passed to the environment before _libraryFolder, _details and _reactionPopup are set, so an
    // override should not use those.
    virtual void setServerReplies() {}

    static BrowserData const& data() { return BrowserController::get().getBrowserData(); }

    void drawFrame()
    {
        ImGui::SetNextWindowPos({10, 10});
        ImGui::SetNextWindowSize({_panelWidth, 620});
        ImGui::Begin("Browser views", nullptr, ImGuiWindowFlags_NoSavedSettings);
        _details->process(ImGui::GetContentRegionAvail().x, ImGui::GetContentRegionAvail().y);
        _reactionPopup->process();
        ImGui::End();
        BrowserController::get().process();
        NetworkTransferController::get().process();
        DownloadPanel::get().process();
        LocalLibraryController::get().process();
        DelayedExecutionController::get().process();
        // The dialogs come last and outside the panel's Begin and End, so they are not drawn as
        // part of that window.
        for (MainLoopEntity* dialog : std::initializer_list<MainLoopEntity*>{
                 &GenericMessageDialog::get(), &EditSimulationDialog::get(), &SaveSimulationDialog::get(), &LoginDialog::get()}) {
            dialog->process();
        }
    }

    // Also a text that the frame wraps over several lines.
    bool showsText(std::string const& text) const
    {
        // Spaces are left out of the text sought: "no folder" is looked for as "nofolder". Line
        // breaks in the text are kept and have to match, and an empty text is found in any frame.
        std::string wanted;
        for (auto c : text) {
            if (c != ' ') {
                wanted += c;
            }
        }
        return drawnText().describe().find(wanted) != std::string::npos;
    }

    // Frames until the condition holds; false after ten seconds.
    bool runFramesUntil(std::function<bool()> const& condition)
    {
        // The limit is real time, not a number of frames, because replies and file scans take as
        // long as they take; the steady clock is not moved by changes of the system time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // A frame runs before the first check, so even a condition that already holds costs
            // one frame.
            runFrame();
            if (condition()) {
                return true;
            }
        }
        return false;
    }

    // A failed ASSERT leaves just this helper, not the calling test; the same goes for the other
    // void helpers here.
    void refreshAndWait()
    {
        BrowserController::get().refresh(true);
        ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
        runFrames(2);
    }

    void loginAs(std::string const& userName)
    {
        // The limit is sent as a string, while errorCode is a number.
        _environment._server.setReply("/login", {.body = R"({"result": true, "errorCode": 0, "storageLimit": "10485760"})"});
        int errorCode = -1;
        ASSERT_TRUE(NetworkService::get().login(errorCode, userName, "s3cret", {}).isDone());
    }

    void selectResource(WorkspaceId const& workspaceId, std::string const& resourceId)
    {
        // The workspace is switched before the selection, so that the details panel sees both in
        // agreement when the next frame draws.
        data()->setCurrentWorkspace(workspaceId);
        auto rawTO = data()->findRawTOById(resourceId);
        ASSERT_TRUE(rawTO) << resourceId;
        // A new leaf is built from the record instead of searching the tree, so the position of
        // the resource in its folders does not matter.
        data()->setSelectedTreeTO(BrowserWidgetHelper::createLeafTreeTO(rawTO));
        runFrames(2);
    }

    // Compares the whole list of names: {"Swarms"} does not match a folder with the names
    // {"Swarms", "Fish"}. The list must not be empty, since the failure message reads its last
    // element.
    void selectFolder(WorkspaceId const& workspaceId, std::vector<std::string> const& folderNames)
    {
        data()->setCurrentWorkspace(workspaceId);
        for (auto const& treeTO : data()->getCurrentWorkspace().treeTOs) {
            if (!treeTO->isLeaf() && treeTO->getFolderNames() == folderNames) {
                data()->setSelectedTreeTO(treeTO);
                runFrames(2);
                return;
            }
        }
        FAIL() << "no folder " << folderNames.back();
    }

    // A real simulation file of the library with its description, listed in the local workspace as the
    // browser window lists it.
    std::filesystem::path writeLibrarySimulation(std::string const& name, std::string const& description = {})
    {
        auto path = LocalLibraryService::get().getSimulationPath(_libraryFolder, name);
        // The name may contain folders, which have to exist before the file is written.
        std::filesystem::create_directories(path.parent_path());
        SimulationDesc simulation;
        simulation._timestep = 1234567;
        simulation._worldSize = {300, 200};
        EXPECT_TRUE(SerializerService::get().serializeSimulationToFile(path, simulation));
        // Without a description none is saved, which leaves a simulation that has just its own
        // file.
        if (!description.empty()) {
            EXPECT_TRUE(LocalLibraryService::get().saveDescription(path, description));
        }
        return path;
    }

    // The entries come from the library's simulations whatever workspaceType is; it merely decides
    // under which workspace they are listed.
    void listLocalFiles(WorkspaceType workspaceType = WorkspaceType_Local)
    {
        auto& library = LocalLibraryController::get();
        library.scheduleRescan();
        // Read before any frame runs, so the wait below ends with a change made in those frames
        // and not with an earlier one.
        auto counter = library.getChangeCounter();
        ASSERT_TRUE(runFramesUntil([&] { return library.getChangeCounter() != counter; }));
        std::vector<NetworkResourceRawTO> rawTOs;
        for (auto const& entry : library.getLibraryEntries().simulations) {
            auto rawTO = std::make_shared<_NetworkResourceRawTO>();
            // The file path serves as the id, so a test selects a local file by passing
            // path.string() to selectResource.
            rawTO->id = entry.path.string();
            rawTO->resourceName = entry.name;
            rawTO->description = entry.description;
            rawTO->timestamp = entry.timestamp;
            rawTO->contentSize = static_cast<int64_t>(entry.fileSize);
            rawTO->workspaceType = workspaceType;
            rawTO->resourceType = NetworkResourceType_Simulation;
            rawTOs.emplace_back(rawTO);
        }
        data()->setRawTOs({NetworkResourceType_Simulation, workspaceType}, rawTOs);
        data()->setCurrentWorkspace({NetworkResourceType_Simulation, workspaceType});
    }

    void closeDialogs()
    {
        auto anyOpen = [] {
            return GenericMessageDialog::get().isOpen() || EditSimulationDialog::get().isOpen() || SaveSimulationDialog::get().isOpen()
                || LoginDialog::get().isOpen();
        };
        // Each round clicks at most one button, and five rounds bound the loop if a dialog offers
        // none of the three labels.
        for (int attempt = 0; attempt < 5 && anyOpen(); ++attempt) {
            // "Cancel" is tried first, so a dialog that has both it and "OK" is dismissed without
            // carrying out its action.
            for (auto label : {"Cancel", "OK", "No"}) {
                if (drawnText().contains(label)) {
                    clickText(label);
                    // The click may have closed the dialog, so the remaining labels are left for
                    // the next round.
                    break;
                }
            }
            runFrames(3);
        }
    }

    BrowserServerEnvironment _environment;
    std::filesystem::path _libraryFolder;
    BrowserDetailsWidget _details;
    BrowserReactionPopup _reactionPopup;
    // Read anew in each frame; a test can change it and run frames to see the panel at another
    // width.
    float _panelWidth = 340;
};
